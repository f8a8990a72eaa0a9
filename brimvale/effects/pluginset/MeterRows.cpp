/*
 * Builds descriptor rows for read-only meters, either one row from explicit values or a run of
 * level rows that share range and step and differ in id, name and title. Texts are copied into the
 * descriptor, so the strings passed in need not outlive the call.
 */
#include "brimvale/effects/pluginset/MeterRows.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Brimvale::PluginSet::DynamicsPlugin {

namespace {

constexpr double kLevelMinimumDb = -60.0;
constexpr double kLevelMaximumDb = 3.0;
constexpr double kLevelStep = 0.01;

// strncpy writes no terminator when the source fills the whole count, so the last element is set
// by hand; longer text is cut to N - 1 characters.
template <size_t N> void copyText(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

} // namespace

ParameterDescriptor meterRow(uint32_t id, const char* name, const char* title, const char* units, double minimum,
                             double maximum, double step, const char* format, int32_t precision, int32_t unitId) {
    ParameterDescriptor row{};
    row.id = id;
    copyText(row.name, name);
    copyText(row.title, title);
    copyText(row.units, units);
    row.minimum = minimum;
    row.maximum = maximum;
    row.defaultValue = 0.0;
    row.step = step;
    row.type = ParameterDescriptor::kTypeContinuous;
    row.flags = ParameterDescriptor::kReadOnly;
    copyText(row.format, format);
    row.precision = precision;
    row.unitId = unitId;
    return row;
}

void appendLevelRows(std::vector<ParameterDescriptor>& rows, uint32_t firstId, const char* namePrefix,
                     const char* titlePrefix, const char* format, int32_t precision, int32_t unitId) {
    for (int32_t i = 0; i < kMeterChannels; ++i) {
        // With firstId 100, i = 2 gives id 102, name suffix 2 and title suffix 3.
        const std::string name = namePrefix + std::to_string(i);
        const std::string title = titlePrefix + std::to_string(i + 1);
        rows.push_back(meterRow(firstId + uint32_t(i), name.c_str(), title.c_str(), "dB", kLevelMinimumDb,
                                kLevelMaximumDb, kLevelStep, format, precision, unitId));
    }
}

} // namespace Brimvale::PluginSet::DynamicsPlugin
