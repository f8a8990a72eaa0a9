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

/** The level of `signal - reference` relative to the reference's level (both RMS). */
inline double relativeChange(const std::vector<float>& signal, const std::vector<float>& reference) {
    double difference = 0.0, level = 0.0;
    for (size_t i = 0; i < std::min(signal.size(), reference.size()); ++i) {
        const double d = double(signal[i]) - double(reference[i]);
        difference += d * d;
        level += double(reference[i]) * double(reference[i]);
    }
    if (signal.size() != reference.size()) return 1.0;
    return level > 0.0 ? std::sqrt(difference / level) : std::sqrt(difference);
}

/** One control to audit: the settings it is moved to, and its rendering at one of them; a
    control heard only under a setting of its own has its own reference rendering. */
struct AuditedControl {
    std::string name;
    std::vector<double> settings;
    std::function<std::vector<float>(double setting)> render;
    std::vector<float> ownReference = {};
};

/** Compares every control at each of its settings with `reference`; answers the controls
    that changed nothing that `silentByDesign` does not excuse, each with its largest change,
    as lines "name: largest change -NN dB". */
inline std::vector<std::string> silentControls(const std::vector<float>& reference,
                                               const std::vector<AuditedControl>& controls,
                                               const std::map<std::string, std::string>& silentByDesign) {
    std::vector<std::string> silent;
    for (const AuditedControl& control : controls) {
        if (silentByDesign.count(control.name)) continue;
        double largest = 0.0;
        for (double setting : control.settings) {
            const std::vector<float>& from = control.ownReference.empty() ? reference : control.ownReference;
            largest = std::max(largest, relativeChange(control.render(setting), from));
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
