#pragma once
// Values and texts that the EQ's controller and its band sub-controllers share.

#include "brimvale/effects/dsp/SkewMapping.h"
#include "brimvale/sdk/pluginset/ControllerValueList.h"
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

/** The frequency rows on the skewed mapping (texts with one decimal below 1 kHz, "k" for kHz,
    note names with A3 at 440 Hz), the type rows as lists and the linear rows of the table. */
class EqValueText final {
public:
    using Descriptor = Param::ParameterDescriptor;
    static constexpr double kNoteReferenceHz = 440.0;
    static constexpr double kKilo = 1000.0;

    /** The frequency mapping of every EQ frequency row. */
    static Kmx::SkewMapping frequencyMapping();
    /** The list values of the type rows and the mapped float values of the frequency rows. */
    static void addBandValues(Kmx::ControllerValueList& values, const Descriptor* rows, int32_t count,
                              const char* const* typeTexts);
    /** 0 with the text of a switch, type, frequency or linear row; 1 for an unknown id. */
    static tresult valueToText(Param::ParameterInfoAccessor& table, const char* const* typeTexts, uint32_t id,
                               double normalized, char16_t text[128]);
    /** 1 when the text holds no number or names no note. */
    static tresult textToValue(Param::ParameterInfoAccessor& table, uint32_t id, const char16_t* text,
                               double& normalized);
    static double toPlain(Param::ParameterInfoAccessor& table, uint32_t id, double normalized);
    static double toNormalized(Param::ParameterInfoAccessor& table, uint32_t id, double plain);
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
