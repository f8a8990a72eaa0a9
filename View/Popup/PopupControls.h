#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Geometry.h"

namespace tonaro {

class GuiConstants;
class PWLabel;
class PWNodeGroup;
class PWNodeTemplate;
class PWSlider;

/** Builders and hit tests shared by the tool popups' controls (labels and sliders on the
    board group) and the clock their double-tap windows read. */
namespace popup_controls {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

/** The steady clock. */
Clock systemClock();

/** A title: medium font, left-aligned, as wide as `width`, one font size high. */
PWLabel* addTitleLabel(PWNodeGroup& group, double width, float charSpacing, const std::string& key,
                       platform::CGPoint position);
/** A value text: small font, right-aligned, the frame of layout entry `entry`. */
PWLabel* addValueLabel(PWNodeGroup& group, uint32_t entry, const std::string& text);

/** A horizontal slider without handle and with a progress bar. */
struct SliderLook {
    uint32_t entry = 0;      // point: position; size: the slider's size
    uint32_t boardEntry = 0; // size: the board's size
    float minValue = 0, maxValue = 1;
    uint8_t steps = 0;
    bool progressFromZero = false;
    PWLabel* valueLabel = nullptr;
    const char* valueFormat = "%.0f";
};
PWSlider* addSlider(PWNodeGroup& group, const SliderLook& look);

/** Both points lie in the node's frame moved by `offset`. */
bool holdsBoth(PWNodeTemplate& node, platform::CGPoint end, platform::CGPoint start, platform::CGPoint offset);
/** The point lies in the slider's frame with its handle, moved by `offset`. */
bool onSlider(PWSlider& slider, platform::CGPoint point, platform::CGPoint offset);
bool rectHolds(const platform::CGRect& r, platform::CGPoint p);
/** The point minus the offset. */
platform::CGPoint relativeTo(platform::CGPoint point, platform::CGPoint offset);

} // namespace popup_controls
} // namespace tonaro
