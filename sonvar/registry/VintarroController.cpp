/*
 * Decides where a changed synth parameter goes. setParameter stores the value through the base
 * class and offers it to dispatchOwnParameter, which writes matrix rows, effect order and arpeggio
 * controllers into the engine documents. What that declines goes to the document writer if the
 * change came from the engine side, or to the processor callback if it came from the host and
 * differs from the old value. syncFromEngine runs the other way and copies document values into
 * the parameters through the base, so reading back starts no new writes. The documents are reached
 * through a VintarroTree built from callbacks_ for each operation, and its pointers are tested
 * before use.
 */
#include "sonvar/registry/VintarroController.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentInterfaces.h"
#include "sonvar/documents/ParameterProxyImp.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/registry/SynthAssignmentTable.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroDocumentEdits.h"
#include "sonvar/registry/VintarroParameterConversion.h"
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

using Brimvale::Kmx::ParamId;

namespace {

constexpr int32_t kMatrixRows = 16;
// Rows 24 to 26 of the modulation matrix belong to arpeggio controllers 0 to 2, apart from the
// sixteen rows that the synth's own matrix parameters address.
constexpr int32_t kFirstArpRow = 24;
constexpr int32_t kRowDestination = 0xA0001;
constexpr int32_t kRowDepth = 0xA0002;
constexpr int32_t kRowOffset = 0x10007;
constexpr int32_t kFirstModOffset = 160; // offset and depth of row r: 160 + 2r, 161 + 2r
constexpr int32_t kArpCtrlDest = 1133;
constexpr int32_t kArpCtrlDepth = 1118;
constexpr int32_t kArpCtrlOn = 1142;
constexpr int32_t kArpCtrlModifier = 1145;
constexpr int32_t kArpCtrlModifierNumber = 1160;
// The phrase player's switches for ids 1142 to 1144, in that order; they are not consecutive,
// hence a table.
constexpr int32_t kPhraseOnIds[3] = {125, 128, 151};
// The arpeggio data of the synth and the phrase player's parameters that mirror it.
constexpr int32_t kArpData[3] = {SynthParam::kArpUserData, SynthParam::kArpUserName, SynthParam::kArpQuantizeData};
constexpr int32_t kPhraseData[3] = {104, 105, 161};
// Legacy LFO sync: LFO 1 and 2's new sync mode and retrigger.
constexpr int32_t kLfoSyncMode[2] = {140, 142};
constexpr int32_t kLfoRetrigger[2] = {141, 143};
// The resonator bands' controller sources and polarities.
constexpr int32_t kResonatorPolarity[3] = {17, 27, 37};
// A matrix source text of 110, 111 or 112 refers to arpeggio controller 0, 1 or 2.
constexpr int32_t kFirstArpController = 110;

// The result indexes both kArpData and kPhraseData, so the two arrays must keep the same order. It
// is -1 for an id that is not arpeggio data.
int32_t phraseDataIndex(int32_t id) {
    for (int32_t k = 0; k < 3; ++k)
        if (kArpData[k] == id) return k;
    return -1;
}

/** (row, field) of a matrix parameter 810 + 10r + field, field 0..4; row -1 otherwise. */
std::pair<int32_t, int32_t> matrixField(int32_t id) {
    const int32_t offset = id - SynthParam::kModSource1;
    // Negative offsets must be refused before the division: C++ truncates towards zero, so -3 / 10
    // is 0 and -3 % 10 is -3, which would pass as row 0.
    if (offset < 0 || offset >= kMatrixRows * SynthParam::kModRowStride) return {-1, 0};
    // Id 832 has offset 22, which gives row 2, field 2. The remaining ids of each stride, fields 5
    // to 9, belong to no row.
    const int32_t field = offset % SynthParam::kModRowStride;
    return field <= 4 ? std::pair{offset / SynthParam::kModRowStride, field} : std::pair{-1, 0};
}

/** (row, row parameter) of a matrix offset or depth (160 + 2r, 161 + 2r) or an arpeggio
    controller's depth; row -1 otherwise. */
std::pair<int32_t, int32_t> matrixLevel(int32_t id) {
    const int32_t offset = id - kFirstModOffset;
    // Id 165 has offset 5, which gives row 2 and, being odd, its depth; 164 is the same row's
    // offset.
    if (offset >= 0 && offset < 2 * kMatrixRows) return {offset / 2, offset % 2 == 0 ? kRowOffset : kRowDepth};
    // Id 1119 gives row 25, the second arpeggio controller.
    if (id >= kArpCtrlDepth && id < kArpCtrlDepth + 3) return {kFirstArpRow + id - kArpCtrlDepth, kRowDepth};
    return {-1, 0};
}

} // namespace

VintarroController::VintarroController()
    : ModuleController(classId, synthParameterTable().count, synthParameterTable().rows, nullptr) {}

Brimvale::tresult VintarroController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == classId) return answerInterface(this, obj);
    return ModuleController::findInterface(asked, obj);
}

// An unqualified call inside this class therefore runs the whole host path, forwarding included.
// Code that must merely store a value calls the base by name, and setParameter has to do so or it
// would recurse.
Brimvale::tresult VintarroController::setNormalizedValue(Brimvale::Kmx::ParamId id, double value) {
    return setParameter(int32_t(id), kHostSide, value);
}

Brimvale::tresult VintarroController::notify(Brimvale::Kmx::IMessage*) {
    return Brimvale::kResultOk;
}

Brimvale::tresult VintarroController::takeProcessorValue(ModuleProcessor* processor, int32_t id,
                                                         Brimvale::IBStream* stream, double value) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    if ((parameterDefs()[index].flags & kSynthDataRow) != 0)
        return ModuleController::takeProcessorValue(processor, id, stream, value);
    // Stored through the base rather than setParameter, so a value that came from the processor is
    // not sent back to it.
    return ModuleController::setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
}

Brimvale::tresult VintarroController::setParamData(int32_t id, Brimvale::IBStream* stream) {
    if (const Brimvale::tresult result = ModuleController::setParamData(id, stream); result != Brimvale::kResultOk)
        return result;
    const int32_t k = phraseDataIndex(id);
    if (k < 0 || stream == nullptr) return Brimvale::kResultOk;
    VintarroTree tree(callbacks_);
    // The cast of a null phrase player is null too, so this one test covers both a missing player
    // and one of another type. The base has kept the data by then, hence the success result.
    auto* phrase = dynamic_cast<ParameterProxyImp*>(static_cast<IObjectDoc*>(tree.phrasePlayer));
    if (phrase == nullptr) return Brimvale::kResultOk;
    stream->seek(0, 0, nullptr); // from the start
    DocumentEditOwner owner(tree.phrasePlayer);
    // A refusal by the phrase player is reported although the base already holds the new data.
    return phrase->setParamData(&owner, kPhraseData[k], stream, 0) == 0 ? Brimvale::kResultOk : -1;
}

Brimvale::tresult VintarroController::getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) {
    VintarroTree tree(callbacks_);
    auto* phrase = dynamic_cast<ParameterProxyImp*>(static_cast<IObjectDoc*>(tree.phrasePlayer));
    if (phrase == nullptr) return ModuleController::getParamDataAt(id, stream, peer);
    const int32_t k = phraseDataIndex(id);
    if (k < 0) return -1;
    return phrase->getParamData(kPhraseData[k], stream) == 0 ? Brimvale::kResultOk : -1;
}

// setParameter

Brimvale::tresult VintarroController::setParameter(int32_t id, uint32_t side, double value) {
    // Read before the base overwrites it; the comparison further down needs the previous value.
    const double old = normalizedValue(Brimvale::Kmx::ParamId(id));
    if (const Brimvale::tresult result = ModuleController::setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
        result != Brimvale::kResultOk)
        return result;
    // Comes before the test for an unchanged value, so that pushAllToEngine, which sets each
    // parameter to the value it already has, still reaches the documents.
    if (dispatchOwnParameter(id, value)) return Brimvale::kResultOk;
    if ((side & kHostSide) == 0) {
        VintarroDocumentWriter writer(callbacks_, *this);
        applyVintarroParameter(writer, id, value);
        return Brimvale::kResultOk;
    }
    // Applies to the host side alone; an engine-side change has been written out above even if
    // equal.
    if (old == value) return Brimvale::kResultOk;
    keepMatrixLevel(id, value);
    // The limit is on the table index, not on the id, so the host's rows must stay at the front of
    // the table.
    const int32_t index = getParameterIndex(id);
    if (index >= 0 && index < kSynthHostParameterCount && callbacks_ != nullptr)
        callbacks_->sendParameterToProcessor(id, value);
    return Brimvale::kResultOk;
}

// True means that the id is dealt with, even where the document it belongs to could not be
// reached; the caller then neither writes nor forwards it.
bool VintarroController::dispatchOwnParameter(int32_t id, double value) {
    for (int32_t lfo = 0; lfo < 2; ++lfo) {
        if (id == SynthParam::kLegacyLfoSyncEnable[lfo] || id == SynthParam::kLegacyLfoSyncMode[lfo]) {
            // Without the legacy flag the old pair is just stored. With it, the arrival of either
            // half converts both current values again, so the result is right once the second has
            // arrived, in whichever order they come.
            if (legacyLfoSync_) applyLegacyLfoSync(lfo);
            return true;
        }
    }
    if (id == SynthParam::kEffectOrder) {
        VintarroTree tree(callbacks_);
        const auto order = int32_t(std::lround(normalizedToPlain(Brimvale::Kmx::ParamId(id), value)));
        if (tree.bus != nullptr) applyEffectOrder(*tree.bus, order);
        return true;
    }
    const auto [r, field] = matrixField(id);
    const bool arpDest = id >= kArpCtrlDest && id < kArpCtrlDest + 3;
    const bool arpPolarity = id >= SynthParam::kArpCtrlPolarity[0] && id <= SynthParam::kArpCtrlPolarity[2];
    const bool arpOn = id >= kArpCtrlOn && id < kArpCtrlOn + 3;
    const bool arpModifier = id >= kArpCtrlModifier && id < kArpCtrlModifier + 3;
    const bool arpModifierNumber = id >= kArpCtrlModifierNumber && id < kArpCtrlModifierNumber + 3;
    // The tests below rely on this exit: from here on the id is known to fall in one of the six
    // groups.
    if (r < 0 && !arpDest && !arpPolarity && !arpOn && !arpModifier && !arpModifierNumber) return false;

    VintarroTree tree(callbacks_);
    if (arpPolarity) {
        applyArpControllerPolarity(id - SynthParam::kArpCtrlPolarity[0], value);
        return true;
    }
    if (arpOn) {
        setDocNormalized(tree.phrasePlayer, kPhraseOnIds[id - kArpCtrlOn], value);
        return true;
    }
    // Polarity and on/off have returned by now, so the last branch can mean nothing but a modifier
    // number. Id 1146 is a modifier and gives row 24 + 1 = 25.
    const int32_t rowIndex = r >= 0 ? r
                             : arpDest ? kFirstArpRow + id - kArpCtrlDest
                             : arpModifier ? kFirstArpRow + id - kArpCtrlModifier
                                           : kFirstArpRow + id - kArpCtrlModifierNumber;
    ModulationMatrixRowDoc* row = tree.row(rowIndex);
    if (row == nullptr) return true;
    // Matrix fields 0 and 1 are sources 1 and 2, field 2 is the destination, and fields 3 and 4
    // are the numbers of sources 1 and 2. Id 843 is row 3, field 3, so it sets the number of
    // source 3 - 2 = 1. An arpeggio modifier uses source 2 of its row.
    if (arpDest || (r >= 0 && field == 2)) {
        setDocNormalized(row, kRowDestination, value);
    } else if (arpModifier || (r >= 0 && field <= 1)) {
        setMatrixSource(tree, *row, arpModifier ? 2 : field + 1, value);
    } else {
        setMatrixSourceNumber(*row, arpModifierNumber ? 2 : field - 2, value);
    }
    return true;
}

void VintarroController::keepMatrixLevel(int32_t id, double value) {
    const auto [r, field] = matrixLevel(id);
    if (r < 0) return;
    VintarroTree tree(callbacks_);
    if (ModulationMatrixRowDoc* row = tree.row(r)) setDocNormalized(row, field, value);
}

void VintarroController::applyLegacyLfoSync(int32_t lfo) {
    const ParamId enableId = ParamId(SynthParam::kLegacyLfoSyncEnable[lfo]);
    const ParamId modeId = ParamId(SynthParam::kLegacyLfoSyncMode[lfo]);
    const auto e = int32_t(std::lround(normalizedToPlain(enableId, normalizedValue(enableId))));
    const auto m = int32_t(std::lround(normalizedToPlain(modeId, normalizedValue(modeId))));
    // Disabled gives sync mode 0 and retrigger 0. Enabled, old mode 0 becomes 2 and 0, old mode 1
    // becomes 1 and 1, and old mode 2 becomes 1 and 2.
    const int32_t syncMode = e == 0 ? 0 : m == 0 ? 2 : 1;
    const int32_t retrigger = e == 0 ? 0 : m == 1 ? 1 : m == 2 ? 2 : 0;
    // Takes the host path on purpose of its effect: a converted value that differs from the stored
    // one is also forwarded to the processor, whichever side the old pair came from.
    setNormalizedValue(ParamId(kLfoSyncMode[lfo]), plainToNormalized(ParamId(kLfoSyncMode[lfo]), syncMode));
    setNormalizedValue(ParamId(kLfoRetrigger[lfo]), plainToNormalized(ParamId(kLfoRetrigger[lfo]), retrigger));
}

void VintarroController::applyArpControllerPolarity(int32_t k, double value) {
    VintarroTree tree(callbacks_);
    const double plain = normalizedToPlain(ParamId(SynthParam::kArpCtrlPolarity[k]), value);
    // Covers the arpeggio rows 24 to 26 as well as the synth's sixteen, since any of them may use
    // an arpeggio controller as a source.
    for (int32_t r = 0; r < 32; ++r) {
        ModulationMatrixRowDoc* row = tree.existingRow(r);
        if (row == nullptr) continue;
        for (int32_t s = 1; s <= 2; ++s) {
            // The source number sits in the upper 16 bits: for s = 2 the source is 0x20001, its
            // text 0x20002 and its polarity 0x20003.
            if (std::lround(row->getParamPlain(s << 16 | 1)) != kSourceMidiController) continue;
            Brimvale::String info;
            if (row->getParamString(s << 16 | 2, info) != 0 || info.text8() == nullptr) continue;
            // Text that does not start with a number yields 0 from atoi and so cannot match 110 to
            // 112.
            if (std::atoi(info.text8()) != kFirstArpController + k) continue;
            if (ModulationMatrixRowDoc* edited = tree.row(r)) setDocPlain(edited, s << 16 | 3, plain);
        }
    }
    IObjectDoc* resonator = nullptr;
    for (int32_t i = 0; tree.bus != nullptr && i < tree.bus->getInsertCount(); ++i) {
        Brimvale::String name(tree.bus->getInsert(i)->getName());
        if (name.text8() != nullptr && std::string(name.text8()) == "Resonator") resonator = tree.bus->getInsert(i);
    }
    for (int32_t band = 0; band < 3 && resonator != nullptr; ++band) {
        // A band follows the polarity if its own source parameter currently selects controller k.
        const ParamId source = ParamId(SynthParam::kResoCtrlSource[band]);
        if (std::lround(normalizedToPlain(source, normalizedValue(source))) == k)
            setDocPlain(resonator, kResonatorPolarity[band], plain);
    }
    // Sent from here because dispatchOwnParameter claims this id, so setParameter returns before
    // its own forwarding. It goes out for both sides and for an unchanged value.
    if (callbacks_ != nullptr) callbacks_->sendParameterToProcessor(SynthParam::kArpCtrlPolarity[k], value);
}

// Assignments, read-back and push

void VintarroController::buildAssignments(ParameterAssignmentsSetDoc* set) {
    if (set != nullptr) addSynthAssignments(*set);
}

void VintarroController::syncValue(int32_t id, double value) {
    // The comparison spares the base a call for values that already agree.
    if (normalizedValue(ParamId(id)) != value) ModuleController::setNormalizedValue(ParamId(id), value);
}

void VintarroController::syncFromEngine() {
    VintarroTree tree(callbacks_);
    for (int32_t r = 0; r < kMatrixRows; ++r) {
        ModulationMatrixRowDoc* row = tree.existingRow(r);
        if (row == nullptr) continue;
        // The offsets from base must match the field order that matrixField and
        // dispatchOwnParameter use: sources, destination, then numbers. A row that does not exist
        // leaves its parameters as they were.
        const int32_t base = SynthParam::kModSource1 + SynthParam::kModRowStride * r;
        const MatrixSourceValues first = readMatrixSource(tree, *row, 1);
        const MatrixSourceValues second = readMatrixSource(tree, *row, 2);
        syncValue(base, first.source);
        syncValue(base + 3, first.number);
        syncValue(base + 1, second.source);
        syncValue(base + 4, second.number);
        syncValue(base + 2, row->normalizedValue(kRowDestination));
        // The inverse of matrixLevel: row 2 fills ids 164 and 165.
        syncValue(kFirstModOffset + 2 * r, row->normalizedValue(kRowOffset));
        syncValue(kFirstModOffset + 2 * r + 1, row->normalizedValue(kRowDepth));
    }
    for (int32_t k = 0; k < 3; ++k) {
        if (ModulationMatrixRowDoc* row = tree.existingRow(kFirstArpRow + k)) {
            // Source 2 is the one dispatchOwnParameter writes the modifier to; source 1 has no
            // parameter here.
            const MatrixSourceValues modifier = readMatrixSource(tree, *row, 2);
            syncValue(kArpCtrlModifier + k, modifier.source);
            syncValue(kArpCtrlModifierNumber + k, modifier.number);
            syncValue(kArpCtrlDepth + k, row->normalizedValue(kRowDepth));
            syncValue(kArpCtrlDest + k, row->normalizedValue(kRowDestination));
        }
        // Outside the row test, because the switch lives in the phrase player and is valid without
        // a matrix row.
        if (ParameterProxyImp* phrase = proxyOf(tree.phrasePlayer)) syncValue(kArpCtrlOn + k, phrase->normalizedValue(kPhraseOnIds[k]));
    }
    if (tree.bus != nullptr)
        syncValue(SynthParam::kEffectOrder, plainToNormalized(ParamId(SynthParam::kEffectOrder), packedEffectOrder(*tree.bus)));
}

void VintarroController::pushAllToEngine() {
    for (int32_t i = 0; i < parameterCount(); ++i) {
        const ParameterDef& def = parameterDefs()[i];
        // Data rows hold a stream rather than a single number, so this numeric path does not fit
        // them.
        if ((def.flags & kSynthDataRow) != 0) continue;
        const double value = normalizedValue(Brimvale::Kmx::ParamId(def.id));
        // Side 0 matters: on the host side the value just read would count as unchanged and be
        // dropped.
        setParameter(def.id, 0, value);
        if (callbacks_ != nullptr) callbacks_->setPlugParameter(def.id, value);
    }
}

} // namespace Sonvar
