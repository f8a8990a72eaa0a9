#pragma once
// The audit of an effect's controls: each parameter, moved across its range, must change what
// the effect renders of a suitable signal. A parameter that changes nothing is collected with
// the largest change it made, so that one failure lists every silent control.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tonaro::test {

/** Below this share of the reference's level (-60 dB) a rendering counts as unchanged. */
constexpr double kAudibleChange = 1e-3;

/** Takes each block of a rendering as it is made (both channels, `frames` frames); answers
    whether the rendering should go on. */
using BlockSink = std::function<bool(const float* left, const float* right, size_t frames)>;

/** The change of a rendering from a reference, taken block by block: the RMS of the difference
    of the frames rendered so far over the RMS of the whole reference (both channels). The
    difference only grows with more frames, so a rendering whose change is heard already would
    be heard whatever followed. A rendering of another length than the reference counts as changed. */
class ChangeMeter {
public:
    /** `reference`: both channels, the left one first, as the renderings are collected;
        `level`: its `levelOf`, where several renderings are measured against it. */
    explicit ChangeMeter(const std::vector<float>& reference) : ChangeMeter(reference, levelOf(reference)) {}
    ChangeMeter(const std::vector<float>& reference, double level)
        : reference_(reference), frames_(reference.size() / 2), level_(level) {}
    /** The sum of the squares of `reference`. */
    static double levelOf(const std::vector<float>& reference) {
        double level = 0.0;
        for (float x : reference)
            level += double(x) * double(x);
        return level;
    }
    /** The next `frames` frames of the rendering. */
    void add(const float* left, const float* right, size_t frames) {
        if (at_ + frames > frames_) {
            otherLength_ = true;
            return;
        }
        for (size_t i = 0; i < frames; ++i) {
            const double l = double(left[i]) - double(reference_[at_ + i]);
            const double r = double(right[i]) - double(reference_[frames_ + at_ + i]);
            difference_ += l * l + r * r;
        }
        at_ += frames;
    }
    /** The rendering ended: one that stopped short of the reference's end unheard differs in length. */
    void ended() {
        if (!heard() && at_ < frames_) otherLength_ = true;
    }
    double change() const {
        if (otherLength_) return 1.0;
        return level_ > 0.0 ? std::sqrt(difference_ / level_) : std::sqrt(difference_);
    }
    bool heard() const { return change() >= kAudibleChange; }
    /** A sink that feeds this meter and stops the rendering once its change is heard. */
    BlockSink untilHeard() {
        return [this](const float* left, const float* right, size_t frames) {
            add(left, right, frames);
            return !heard();
        };
    }

private:
    const std::vector<float>& reference_;
    size_t frames_;
    size_t at_ = 0;
    double level_, difference_ = 0.0;
    bool otherLength_ = false;
};

/** One control to audit: the settings it is moved to, and its rendering at one of them, block
    by block into a sink that may stop it early; a control heard only under a setting of its
    own has its own reference rendering. */
struct AuditedControl {
    std::string name;
    std::vector<double> settings;
    std::function<void(double setting, const BlockSink& sink)> render;
    std::vector<float> ownReference = {};
};

/** Compares every control at each of its settings with `reference`; answers the controls
    that changed nothing that `silentByDesign` does not excuse, each with its largest change,
    as lines "name: largest change -NN dB". A rendering stops once its change is heard. */
inline std::vector<std::string> silentControls(const std::vector<float>& reference,
                                               const std::vector<AuditedControl>& controls,
                                               const std::map<std::string, std::string>& silentByDesign) {
    std::vector<std::string> silent;
    const double referenceLevel = ChangeMeter::levelOf(reference);
    for (const AuditedControl& control : controls) {
        if (silentByDesign.count(control.name)) continue;
        const bool own = !control.ownReference.empty();
        const std::vector<float>& from = own ? control.ownReference : reference;
        const double level = own ? ChangeMeter::levelOf(from) : referenceLevel;
        double largest = 0.0;
        for (double setting : control.settings) {
            ChangeMeter meter(from, level);
            control.render(setting, meter.untilHeard());
            meter.ended();
            largest = std::max(largest, meter.change());
            if (largest >= kAudibleChange) break;
        }
        if (largest >= kAudibleChange) continue;
        char line[160];
        std::snprintf(line, sizeof(line), "%s: largest change %.0f dB", control.name.c_str(),
                      largest > 0.0 ? 20.0 * std::log10(largest) : -999.0);
        silent.push_back(line);
    }
    return silent;
}

/** The lines as one message. */
inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

} // namespace tonaro::test
