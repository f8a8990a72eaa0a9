/*
 * Keeps the phrase player's variations filled and directs edits to them. A variation's parameter
 * has the main state's id in the low 16 bits and the variation number above it. After initialising
 * and after each state load, empty data is filled from the main state, which therefore has to be
 * complete first. Later edits reach one variation through the id mapping, or several through an
 * edit flag.
 */
#include "sonvar/voice/PhrasorController.h"

#include <cmath>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/PhraseData.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorLayout.h"
#include "sonvar/voice/PhrasorState.h"

namespace Sonvar {

namespace {

// Id 5 in variation 2 becomes 0x20005; with n = 0 the id would stay the main state's own.
int32_t variationId(int32_t id, int32_t n) {
    return id | n << 16;
}

} // namespace

PhrasorController::PhrasorController() {
    const ComponentLayout& layout = phrasorComponentLayout();
    setParameterTable(kPhrasorProcessorClassId, int32_t(layout.parameters().size()), layout.parameters().data(), nullptr);
}

Brimvale::FUnknown* PhrasorController::createInstance(void* /*context*/) {
    return static_cast<Brimvale::Kmx::IEditController*>(new PhrasorController);
}

Brimvale::tresult PhrasorController::initialize(Brimvale::FUnknown* context) {
    const Brimvale::tresult result = ModuleController::initialize(context);
    // Runs whatever the base returned, and the caller still gets the base's result; without cells
    // it does nothing.
    prepareDefaults();
    return result;
}

Brimvale::tresult PhrasorController::readParameterState(Brimvale::IBStream* stream) {
    const Brimvale::tresult result = ModuleController::readParameterState(stream);
    prepareDefaults();
    return result;
}

// Data that can't be read counts as empty, as does a stream no longer than its fixed part, which
// holds no events or steps.
bool PhrasorController::isEmptyData(int32_t id, int32_t emptySize) {
    Brimvale::FMemoryStream stream;
    return getParamData(id, &stream) != Brimvale::kResultOk || stream.getSize() <= emptySize;
}

// When the source can't be read, the target keeps what it has.
void PhrasorController::copyData(int32_t from, int32_t to) {
    Brimvale::FMemoryStream stream;
    if (getParamData(from, &stream) != Brimvale::kResultOk) return;
    stream.rewind();
    setParamData(to, &stream);
}

void PhrasorController::prepareDefaults() {
    if (!hasCells()) return;
    // Comes before the loop, which copies this pattern into the variations.
    if (isEmptyData(PhrasorState::kUserArpDataId, UsrArpData::kHeaderSize)) {
        const UsrArpData pattern = UsrArpData::defaultPattern();
        Brimvale::FMemoryStream stream;
        writeStreamBytes(&stream, pattern);
        stream.rewind();
        setParamData(PhrasorState::kUserArpDataId, &stream);
    }
    for (int32_t n = 1; n < PhrasorAlgo::kVariations; ++n) {
        // The phrase decides for its name too: both are copied together, so the name shown belongs
        // to the phrase. The user pattern is tested separately.
        if (isEmptyData(variationId(PhrasorState::kArpDataId, n), ArpeggioData::kFixedSize)) {
            copyData(PhrasorState::kArpDataId, variationId(PhrasorState::kArpDataId, n));
            copyData(PhrasorState::kFilenameId, variationId(PhrasorState::kFilenameId, n));
        }
        if (isEmptyData(variationId(PhrasorState::kUserArpDataId, n), UsrArpData::kHeaderSize))
            copyData(PhrasorState::kUserArpDataId, variationId(PhrasorState::kUserArpDataId, n));
    }
}

Brimvale::tresult PhrasorController::valueToText(Brimvale::Kmx::ParamId id, double value, char16_t text[128]) {
    if (int32_t(id) != PhrasorAlgo::kVariationId) return ModuleController::valueToText(id, value, text);
    const int32_t shown = int32_t(std::lround(normalizedToPlain(id, value))) + 1;
    // One digit is enough: plain values 0 to 7 are shown as 1 to 8.
    text[0] = char16_t(u'0' + shown % 10);
    text[1] = 0;
    return Brimvale::kResultOk;
}

Brimvale::tresult PhrasorController::setNormalizedValueAt(int32_t id, uint32_t flags, double value) {
    if ((flags & kEditAllVariations) != 0 && isMappedParameter(id & 0xFFFF)) {
        // Goes straight to the base class, so the flag isn't expanded again for each variation.
        // The call after the loop writes the id as it was given.
        for (int32_t n = 1; n < PhrasorAlgo::kVariations; ++n)
            ModuleController::setNormalizedValueAt(variationId(id & 0xFFFF, n), flags, value);
    }
    return ModuleController::setNormalizedValueAt(id, flags, value);
}

Brimvale::tresult PhrasorController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == IParameterIdMapper::iid) {
        // The caller receives a counted reference and has to release it.
        retain();
        *obj = static_cast<IParameterIdMapper*>(this);
        return Brimvale::kResultOk;
    }
    return ModuleController::findInterface(asked, obj);
}

int32_t PhrasorController::mapParameterId(int32_t id) {
    if (!isMappedParameter(id)) return id;
    const int32_t variation = int32_t(std::lround(normalizedToPlain(PhrasorAlgo::kVariationId,
                                                                    normalizedValue(PhrasorAlgo::kVariationId))));
    // With variation 3 shown, id 5 becomes 0x30005; variation 0 leaves it alone.
    return variation > 0 ? variationId(id, variation) : id;
}

bool PhrasorController::isMappedParameter(int32_t id) {
    return PhrasorState::isStateId(id);
}

} // namespace Sonvar
