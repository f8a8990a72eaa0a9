#pragma once
// The modulation matrix's source and destination lists and the transfer-function data type.

#include <cstdint>

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/ParameterTypePatchedMenuStringList.h"
#include "sonvar/voice/EnvelopePoints.h"

namespace Sonvar {

/** The matrix sources; a second source adds "~Sample & Hold". */
enum ModulationSourceIndex : int32_t {
    kSourceNone = 0, kSourceLfo1 = 1, kSourceLfo2 = 2, kSourceAmpEnvelope = 3, kSourceFilterEnvelope = 4,
    kSourcePitchEnvelope = 5, kSourceUserEnvelope = 6, kSourceStepModulator = 7, kSourceGlide = 8,
    kSourceKeyFollow = 9, kSourceVelocity = 10, kSourceVelocitySquared = 11, kSourceVelocityNormalized = 12,
    kSourceNoteOffVelocity = 13, kSourcePitchBend = 14, kSourceModWheel = 15, kSourceAftertouch = 16,
    kSourceMidiController = 17, kSourceQuickControl = 18, kSourceModulationModule = 19,
    kSourceNoteExpression = 20, kSourceNoise = 21, kSourceOutput = 22, kSourceBus1 = 23, kSourceBus16 = 38,
    kSourceXlfoX = 39, kSourceXlfoY = 40, kSourceSampleAndHold = 41,
};
constexpr int32_t kModulationSourceCount = 41;
/** Voice source slots: the 41 sources, then the sustain pedal that sample and hold reads. */
constexpr int32_t kSustainPedalSlot = 106;

enum ModulationDestinationIndex : int32_t {
    kDestinationNone = 0, kDestinationPitch = 1, kDestinationCutoff = 2, kDestinationBus1 = 74,
    kDestinationBus16 = 89, kDestinationXlfoRateY = 91,
};
constexpr int32_t kModulationDestinationCount = 131;

/** Whether source `source` reads values 0..1 (else -1..1). */
bool isUnipolarSource(int32_t source);

/** The "Source" list type: 41 entries, or 42 with `second`. */
ParameterTypePatchedMenuStringList* makeModulationSourceType(bool second);
/** The "Destination" list type, 131 entries. */
ParameterTypePatchedMenuStringList* makeModulationDestinationType();

/** The data type of "FuncData". */
class ParameterTypeFuncData final : public ParameterTypeData<UEnvelopePointsValue> {
public:
    const char* className() const override { return "ParameterTypeFuncData"; }
    /** An envelope-points value with no points. */
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeFuncData(*this); }
};

} // namespace Sonvar
