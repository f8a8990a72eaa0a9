#pragma once
// Helpers that build the rows of the effects' static parameter tables.

#include <cstdio>
#include <cstring>
#include <vector>

#include "brimvale/sdk/kmx/UnitDescriptor.h"
#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet {

/** The columns of a table row that are not texts, in table order. */
struct RowValues {
    double minimum, maximum, defaultValue, step;
    int32_t type, flags;
    const char* format;
    int32_t precision, unitId;
};

inline Param::ParameterDescriptor descriptorRow(uint32_t id, const char* name, const char* title, const char* units,
                                               const RowValues& v) {
    Param::ParameterDescriptor d{};
    d.id = id;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    std::strncpy(d.title, title, sizeof(d.title) - 1);
    std::strncpy(d.units, units, sizeof(d.units) - 1);
    d.minimum = v.minimum;
    d.maximum = v.maximum;
    d.defaultValue = v.defaultValue;
    d.step = v.step;
    d.type = v.type;
    d.flags = v.flags;
    std::strncpy(d.format, v.format, sizeof(d.format) - 1);
    d.precision = v.precision;
    d.unitId = v.unitId;
    return d;
}

/** A unit of a controller's unit table, without a program list. */
inline Kmx::UnitDescriptor unitRow(int32_t id, int32_t parent, const char* name) {
    Kmx::UnitDescriptor u{};
    u.id = id;
    u.parentUnitId = parent;
    std::strncpy(u.name, name, sizeof(u.name) - 1);
    u.programListId = -1;
    return u;
}

/** The read-only output meters: `channels` rows "outputGain<n>" ("OutVu <n+1>") from `firstId`,
    then "maxOutputGain" ("OutVu Max"); dB, -60 .. 3. */
inline std::vector<Param::ParameterDescriptor> outputMeterRows(uint32_t firstId, int32_t channels) {
    using D = Param::ParameterDescriptor;
    constexpr int32_t kMeterUnit = 1;
    const RowValues meter{-60, 3, 0, 0.01, D::kTypeContinuous, D::kReadOnly, "%.2f", 2, kMeterUnit};
    std::vector<D> rows;
    for (int32_t c = 0; c < channels; ++c) {
        char name[32], title[32];
        std::snprintf(name, sizeof(name), "outputGain%d", int(c));
        std::snprintf(title, sizeof(title), "OutVu %d", int(c + 1));
        rows.push_back(descriptorRow(firstId + uint32_t(c), name, title, "dB", meter));
    }
    rows.push_back(descriptorRow(firstId + uint32_t(channels), "maxOutputGain", "OutVu Max", "dB", meter));
    return rows;
}

} // namespace Brimvale::PluginSet
