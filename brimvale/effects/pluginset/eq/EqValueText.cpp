/*
 * Converts EQ values between normalized, plain and text form for the controllers that share it.
 * Frequency ids use one skewed mapping, rebuilt on each call from the same constants, and other
 * ids use the ranges of the table passed in. addBandValues sets up the values that these
 * conversions later serve.
 */
#include "brimvale/effects/pluginset/eq/EqValueText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brimvale/base/String.h"
#include "brimvale/effects/dsp/NoteTextToFrequency.h"
#include "brimvale/effects/pluginset/ListValues.h"
#include "brimvale/effects/pluginset/WideText.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kTextUnits = 127;
constexpr double kSwitchOn = 0.5;
constexpr const char* kFineFormat = "%.1f";

bool isTypeRow(const Param::ParameterDescriptor& row) {
    return row.type == Param::ParameterDescriptor::kTypeList && (row.id == 17 || row.id == 18);
}

} // namespace

Kmx::SkewMapping EqValueText::frequencyMapping() {
    Kmx::SkewMapping mapping;
    mapping.configure(0.0, 1.0, kMinFrequency, kMaxFrequency, kMidNormalized, kMidFrequency);
    return mapping;
}

void EqValueText::addBandValues(Kmx::ControllerValueList& values, const Descriptor* rows, int32_t count,
                                const char* const* typeTexts) {
    addListValues(values, rows, count, {{17, typeTexts}, {18, typeTexts}});
    for (int32_t i = 0; i < count; ++i) {
        const Descriptor& row = rows[i];
        // The default is converted as well: the row gives it in Hz, while the value's range is 0
        // to 1.
        if (row.type == Descriptor::kTypeLogarithmic && isFrequencyId(row.id))
            // The value holds the normalized position; the controllers map it to Hz.
            values.addFloatValue(int32_t(row.id), row.name, row.precision, (row.flags & Descriptor::kAutomatable) != 0,
                                 false, 0.0f, 1.0f, float(frequencyMapping().toNormalized(row.defaultValue)));
    }
}

double EqValueText::toPlain(Param::ParameterInfoAccessor& table, uint32_t id, double normalized) {
    if (isFrequencyId(id)) return frequencyMapping().toPlain(normalized);
    return table.denormalize(id, normalized);
}

double EqValueText::toNormalized(Param::ParameterInfoAccessor& table, uint32_t id, double plain) {
    // Clamped, because a plain frequency may lie outside the mapped range; toPlain has no such
    // step.
    if (isFrequencyId(id)) return frequencyMapping().toNormalizedClamped(plain);
    return table.normalize(id, plain);
}

tresult EqValueText::valueToText(Param::ParameterInfoAccessor& table, const char* const* typeTexts, uint32_t id,
                                 double normalized, char16_t text[128]) {
    // Cleared before the lookup, so an unknown id leaves an empty text.
    text[0] = 0;
    const Descriptor* row = table.descriptorOf(id);
    if (row == nullptr) return kResultFalse;
    char buffer[kTextUnits + 1] = {};
    // The extra zero byte ends the format even when the row's text fills all kFormatBytes.
    char format[Descriptor::kFormatBytes + 1] = {};
    std::memcpy(format, row->format, Descriptor::kFormatBytes);
    if (row->type == Descriptor::kTypeSwitch) {
        std::snprintf(buffer, sizeof(buffer), "%s", normalized < kSwitchOn ? "Off" : "On");
    } else if (isTypeRow(*row)) {
        // Five texts exist, so the index is held to 0 to 4 and cannot reach the closing nullptr.
        const int32_t index = std::clamp(int32_t(table.denormalize(id, normalized)), 0, 4);
        std::snprintf(buffer, sizeof(buffer), "%s", typeTexts[index]);
    } else if (isFrequencyId(id)) {
        const double hz = frequencyMapping().toPlain(normalized);
        // With the format "%.0f", 1500 Hz gives 1500, while 440 Hz is below kKilo and gives 440.0.
        std::snprintf(buffer, sizeof(buffer), hz >= kKilo && format[0] != 0 ? format : kFineFormat, hz);
    } else {
        std::snprintf(buffer, sizeof(buffer), format[0] != 0 ? format : kFineFormat, table.denormalize(id, normalized));
    }
    copyWideText(buffer, text);
    return kResultOk;
}

tresult EqValueText::textToValue(Param::ParameterInfoAccessor& table, uint32_t id, const char16_t* text,
                                 double& normalized) {
    if (text == nullptr) return kResultFalse;
    String scanned(text);
    const int comma = scanned.findNext(0, u',');
    // A decimal comma is accepted: "2,5k" becomes "2.5k", is scanned as 2.5 and ends up as 2500
    // Hz.
    if (comma >= 0) scanned.setChar16(comma, u'.');
    double number = 0.0;
    if (!scanned.scanFloat(number, 0, true)) return kResultFalse;
    if (!isFrequencyId(id)) {
        normalized = table.normalize(id, number);
        return kResultOk;
    }
    if (scanned.findNext(0, u'k') >= 0) {
        number *= kKilo;
    } else {
        String note(text);
        // A positive result replaces the scanned number, so A3 gives 440 Hz. One that is not
        // positive but also not below kNoteTextNotALetter keeps the number as plain Hz, and
        // anything lower rejects the text.
        const double noteHz = BRIMVALE_DSP_NAMESPACE::noteTextToFrequency(note, true, kNoteReferenceHz);
        if (noteHz > 0.0)
            number = noteHz;
        else if (noteHz < BRIMVALE_DSP_NAMESPACE::kNoteTextNotALetter)
            return kResultFalse;
    }
    normalized = frequencyMapping().toNormalizedClamped(number);
    return kResultOk;
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
