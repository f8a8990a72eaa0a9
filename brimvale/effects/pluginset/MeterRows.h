#pragma once
// Read-only meter rows of the dynamics effects' parameter tables.

#include <vector>

#include "brimvale/sdk/pluginset/ParameterDescriptor.h"

namespace Brimvale::PluginSet::DynamicsPlugin {

using Brimvale::Param::ParameterDescriptor;

/** The most level meters per direction. */
inline constexpr int32_t kMeterChannels = 12;

/** One read-only continuous meter row. */
ParameterDescriptor meterRow(uint32_t id, const char* name, const char* title, const char* units, double minimum,
                             double maximum, double step, const char* format, int32_t precision, int32_t unitId);
/** Appends kMeterChannels level rows from `firstId`: names `namePrefix`0.., titles `titlePrefix`1..,
    dB -60 .. 3 in steps of 0.01. */
void appendLevelRows(std::vector<ParameterDescriptor>& rows, uint32_t firstId, const char* namePrefix,
                     const char* titlePrefix, const char* format, int32_t precision, int32_t unitId);

} // namespace Brimvale::PluginSet::DynamicsPlugin
