#pragma once

#include <cstdint>
#include <string>

#include "platform/Geometry.h"

namespace tonaro {

class GuiConstants;
class PWNode;
class PWNodeGroup;

/** The horizontal level bars and dB read-outs of the dynamics panels. Main thread, in the
    dynamics panels' meter handlers. */
class EffectLevelMeters final {
public:
    /** Share of the previous shown level kept per update while smoothing. */
    static constexpr float kSmoothing = 0.25f;
    /** Input levels below this count as silence. */
    static constexpr float kSilence = 1e-6f;
    /** A bar falls by at most this share of its full length per update. */
    static constexpr double kFallPerUpdate = 0.05;
    /** Read-outs wait for this many updates unless a value rises. */
    static constexpr uint8_t kReadOutUpdates = 2;
    static constexpr const char* kMinusInfinity = "-\u221E";

    /** A bar node at the entry's position, empty; its full size is the entry's size. */
    static PWNode* addBar(PWNodeGroup& root, uint16_t z, const GuiConstants& constants, uint32_t entry);
    /** previous - (previous - next) x 0.25 while smoothing, else next. */
    static float smoothed(float previous, float next, bool smoothing);
    /** 20 log10, -infinity for 0. */
    static float decibels(float linear);
    /** The content width of the bar's texture, which its clipping is measured in. */
    static double textureWidth(const PWNode& bar);

    /** Input bar of a linear level: rises at once, falls by at most kFallPerUpdate; grows to
        the right and shows the first part of its texture. Answers the fraction shown. */
    static double setInputBar(PWNode& bar, platform::CGSize full, float level, double textureWidth);
    /** Reduction bar of a gain factor (1 = none, 0 counts as none): grows to the left from
        its position; `falls` limits its fall as the input bar's. */
    static double setReductionBar(PWNode& bar, platform::CGSize full, float gain, double textureWidth, bool falls);

    /** "-∞" for -infinity, else "%.0f dB". */
    static std::string levelText(float db);
    /** "0 dB" for -infinity or above -0.01 dB, else "%.0f dB". */
    static std::string reductionText(float db);

private:
    static void setBar(PWNode& bar, platform::CGSize full, double fraction, double direction, double textureWidth);
};

} // namespace tonaro
