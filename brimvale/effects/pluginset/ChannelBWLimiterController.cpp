/*
 * Answers the host for the limiter's values and texts and drives its gain-reduction display. An
 * incoming reduction value only sets a target, and onIdle() then moves the shown value toward it.
 * The level meters use the peak-hold data made in makeMeterData(); when such data asks for a
 * reset, update() clears it along with the matching maximum. Other values and messages go on to
 * ReductionDisplayController, while switch texts come from EditController2.
 */
#include "brimvale/effects/pluginset/ChannelBWLimiterController.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/BWLimiterTable.h"
#include "brimvale/effects/pluginset/ControllerTexts.h"
#include "brimvale/effects/pluginset/MeterRows.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"
#include "brimvale/sdk/pluginset/VuMeterPhData.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {

constexpr const char* kPluginName = "Brickwall Limiter";
constexpr const char* kPageName = "Page 1";
constexpr const char* kDefaultFormat = "%.1f";
constexpr const char* kRepresentations[] = {"Generic 2 Cells", "Generic 4 Cells", "Generic 8 Cells"};
constexpr double kOn = 0.5;
constexpr int32_t kTextUnits = 127;

} // namespace

FUnknown* ChannelBWLimiterController::create(void*) {
    return static_cast<IEditController*>(new ChannelBWLimiterController());
}

ChannelBWLimiterController::ChannelBWLimiterController()
    : ReductionDisplayController(kBWLimiterTable, kBWLimiterRows, bwLimiterMeterRows().data(),
                                 int32_t(bwLimiterMeterRows().size()), kBWLimiterUnits, kBWLimiterUnitCount) {
    setInputMeterRange(kLimiterFirstInputMeter, kMeterChannels, kLimiterInputMax);
    setOutputMeterRange(kLimiterFirstOutputMeter, kMeterChannels, kLimiterOutputMax);
}

VuMeterData* ChannelBWLimiterController::makeMeterData(uint32_t capacity, std::vector<int32_t> ids) {
    return new VuMeterPhData(capacity, std::move(ids), this);
}

tresult ChannelBWLimiterController::setNormalizedValue(ParamId id, ParamValue normalized) {
    if (int32_t(id) == kLimiterReduction) {
        // The base is not called, so the shown value stays where it is until onIdle() steps it
        // toward the target.
        target = float(normalized);
        return kResultOk;
    }
    if (int32_t(id) == kLimiterResetMaximum) {
        Binding::IValue2* reset = valueOf(id);
        // Tests the value already held for the id, not the incoming one; while that is off or
        // missing, the call goes on to the base like any other id.
        if (reset != nullptr && reset->getNormalized() > kOn) {
            // The held reduction restarts at 1, whereas the level maxima in update() restart at 0.
            if (Binding::IValue2* maximum = valueOf(uint32_t(kLimiterReductionMax)))
                maximum->setNormalizedEx(1.0f, false);
            return kResultOk;
        }
    }
    return ReductionDisplayController::setNormalizedValue(id, normalized);
}

void ChannelBWLimiterController::update(FUnknown* changed, int32_t message) {
    // A null sender must not get through: it would equal meter data that is itself null, and
    // clear() would then be called on a null pointer.
    if (message == VuMeterData::kResetMaxMessage && changed != nullptr) {
        const bool input = changed == static_cast<IDependent*>(inputMeterData);
        const bool output = changed == static_cast<IDependent*>(outputMeterData);
        if (input || output) {
            if (Binding::IValue2* maximum = valueOf(uint32_t(input ? kLimiterInputMax : kLimiterOutputMax)))
                maximum->setNormalizedEx(0.0f, false);
            // The downcast relies on makeMeterData() creating VuMeterPhData for both sides; if it
            // makes another type, this line has to change with it.
            static_cast<VuMeterPhData*>(input ? inputMeterData : outputMeterData)->clear();
        }
    }
    ReductionDisplayController::update(changed, message);
}

void ChannelBWLimiterController::onIdle() {
    moveDisplayTowardTarget(kLimiterReduction);
}

tresult ChannelBWLimiterController::valueToText(ParamId id, ParamValue normalized, char16_t text[128]) {
    if (!valueList()) return kResultFalse;
    const Descriptor* row = parameterInfo.descriptorOf(id);
    if (row == nullptr || row->type == Descriptor::kTypeSwitch)
        return EditController2::valueToText(id, normalized, text);
    const auto n = int32_t(id);
    const double plain = normalizedToPlain(id, normalized);
    char buffer[kTextUnits + 1] = {};
    if (n >= kLimiterFirstInputMeter && n < kLimiterFirstOutputMeter + kMeterChannels) {
        std::snprintf(buffer, sizeof(buffer), kDefaultFormat, plain);
    } else if (n == kLimiterInputMax || n == kLimiterOutputMax) {
        // Maxima are linear amplitudes, so the decibels come from the normalized value and not
        // from plain: 1 gives 0.0, 0.5 gives -6.0, and 0 gives minus infinity, which is not
        // replaced by a text of its own.
        std::snprintf(buffer, sizeof(buffer), kDefaultFormat, 20.0 * std::log10(normalized));
    } else if (n == kLimiterReduction || n == kLimiterReductionPeakHold) {
        std::snprintf(buffer, sizeof(buffer), kDefaultFormat, halfDecibelGrid(plain));
    } else {
        // The row's format may fill all its bytes without a terminator; the extra zeroed byte ends
        // it.
        char format[Descriptor::kFormatBytes + 1] = {};
        std::memcpy(format, row->format, Descriptor::kFormatBytes);
        std::snprintf(buffer, sizeof(buffer), format[0] != 0 ? format : kDefaultFormat, plain);
    }
    copyToHostText(buffer, text);
    return kResultOk;
}

tresult ChannelBWLimiterController::getXmlRepresentationStream(const RepresentationInfo& info,
                                                               IBStream* stream) {
    bool known = false;
    for (const char* name : kRepresentations)
        known = known || std::strcmp(info.name, name) == 0;
    // The name and the threshold are checked before the writer is given the stream, so a refused
    // request leaves the stream untouched. All three names get the same single cell.
    if (!known) return kResultFalse;
    ParameterInfo threshold;
    if (fillParameterInfo(0, threshold) != kResultOk) return kResultFalse;
    uint8_t classId[16] = {};
    kBWLimiterControllerId.copyBytesTo(classId);
    XmlRepresentationHelper writer(info, PluginSetFactory::kVendor, kPluginName, classId, stream);
    writer.startPage(kPageName);
    writer.addCellWithParameterLayer(threshold, nullptr);
    writer.endPage();
    return kResultOk;
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
