/*
 * Turns synth values into edits of the program tree's documents and reads matrix rows back into
 * synth values. Parameter writes end in setDocPlain, setDocNormalized or setText, which look up
 * the document's proxy and keep a DocumentEditOwner alive on the stack during the call.
 * VintarroTree resolves its pointers once, at construction, and calls no retain on them, so it
 * fits only as long as those documents stay in place. The effect order functions work on the bus
 * itself and move whole inserts. VintarroDocumentWriter holds one tree for its lifetime and
 * carries out the writes that applyVintarroParameter asks for.
 */
#include "sonvar/registry/VintarroDocumentEdits.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/String.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

namespace {

constexpr int32_t kSourceField = 1;
constexpr int32_t kInfoField = 2;
constexpr int32_t kPolarityField = 3;
// "Info" stores the controller number itself, while the synth's number counts from this base:
// number 5 is kept as the text "115".
constexpr int32_t kFirstArpController = 110;
// Three bits hold the kinds 0 to 7, with 0 for unknown, so a masked field is always a valid index
// into an array of kKinds entries.
constexpr int32_t kKindBits = 3;
constexpr int32_t kKindMask = 7;
constexpr int32_t kKinds = 8;

// The slot sits in the high half of the parameter id: slot 2, field 1 gives 0x20001.
int32_t slotId(int32_t s, int32_t field) { return s << 16 | field; }

int32_t setText(IObjectDoc* doc, int32_t id, const std::string& text) {
    ParameterProxyImp* proxy = proxyOf(doc);
    if (proxy == nullptr) return -1;
    DocumentEditOwner owner(doc);
    return proxy->setParamString(&owner, id, Brimvale::String(text.c_str()), 0);
}

// A failed read and an empty text both come back as an empty string, which std::atoi later reads
// as 0.
std::string textOf(ModulationMatrixRowDoc& row, int32_t id) {
    Brimvale::String text;
    if (row.getParamString(id, text) != 0) return {};
    const char* narrow = text.text8();
    return narrow != nullptr ? narrow : "";
}

int32_t plainSource(ModulationMatrixRowDoc& row, int32_t s) {
    return int32_t(std::lround(row.getParamPlain(slotId(s, kSourceField))));
}

/** The row's normalised "Source" of a plain source number. */
double normalizedSource(ModulationMatrixRowDoc& row, int32_t s, int32_t source) {
    ModuleController* controller = row.getModuleController();
    return controller != nullptr ? controller->plainToNormalized(slotId(s, kSourceField), source) : 0.0;
}

// Both directions use this one type, so readMatrixSource undoes the scaling of
// setMatrixSourceNumber.
ParameterType* numberType() { return synthParameterTypes().sourceNumber; }

bool nameIs(IObjectDoc* doc, const char* name) {
    if (doc == nullptr) return false;
    Brimvale::String text(doc->getName());
    const char* narrow = text.text8();
    return narrow != nullptr && std::strcmp(narrow, name) == 0;
}

IObjectDoc* insertNamed(IBusDoc* bus, const char* name) {
    if (bus == nullptr) return nullptr;
    for (int32_t i = 0; i < bus->getInsertCount(); ++i)
        if (nameIs(bus->getInsert(i), name)) return bus->getInsert(i);
    return nullptr;
}

} // namespace

// A dynamic_cast of null yields null, so the edit functions accept a null document and answer -1;
// callers pass lookup results on without testing them.
ParameterProxyImp* proxyOf(IObjectDoc* doc) { return dynamic_cast<ParameterProxyImp*>(doc); }

int32_t setDocPlain(IObjectDoc* doc, int32_t id, double plain) {
    ParameterProxyImp* proxy = proxyOf(doc);
    if (proxy == nullptr) return -1;
    DocumentEditOwner owner(doc);
    return proxy->setParamPlain(&owner, id, 0, plain);
}

int32_t setDocNormalized(IObjectDoc* doc, int32_t id, double value) {
    ParameterProxyImp* proxy = proxyOf(doc);
    if (proxy == nullptr) return -1;
    DocumentEditOwner owner(doc);
    return proxy->setNormalizedValue(&owner, id, 0, value);
}

// The tree

VintarroTree::VintarroTree(IPlugParametersCallbacks* callbacks) {
    // The walk stops at the first missing link. Without a program, the remaining members keep
    // their null initialisers.
    IInstanceDoc* instance = callbacks != nullptr ? callbacks->getInstanceDoc() : nullptr;
    IBankDoc* bank = instance != nullptr ? instance->getBank() : nullptr;
    program = bank != nullptr ? bank->getProgram(0) : nullptr;
    if (program == nullptr) return;
    zone = program->getZoneCount() > 0 ? program->getZone(0) : nullptr;
    phrasePlayer = program->getMidiModuleCount() > 0 ? program->getMidiModule(0) : nullptr;
    bus = program->getBusCount() > 0 ? program->getBus(0) : nullptr;
}

ModulationMatrixRowDoc* VintarroTree::row(int32_t r) const {
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    return matrix != nullptr ? matrix->getOrCreateRow(r) : nullptr;
}

ModulationMatrixRowDoc* VintarroTree::existingRow(int32_t r) const {
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    return matrix != nullptr ? matrix->getRow(r) : nullptr;
}

// Effect order

int32_t effectKindOf(const char* name) {
    // The kind is the position in this list plus one, so reordering the names would change the
    // meaning of every packed order. "Delay" at index 4 is kind 5.
    static constexpr const char* kNames[] = {"Mod", "Vintage Ensemble", "Phaser", "Resonator", "Delay", "Reverb", "EQ"};
    if (name == nullptr) return 0;
    for (int32_t k = 0; k < 7; ++k)
        if (std::strcmp(name, kNames[k]) == 0) return k + 1;
    return 0;
}

namespace {

int32_t kindOfInsert(IEffectModuleDoc* insert) {
    if (insert == nullptr) return 0;
    Brimvale::String text(insert->getName());
    return effectKindOf(text.text8());
}

} // namespace

int32_t packedEffectOrder(IBusDoc& bus) {
    int32_t packed = 0;
    // Inserts "Mod", "Delay", "EQ" pack to 1 | 5 << 3 | 7 << 6 = 489.
    for (int32_t j = 0; j < bus.getInsertCount(); ++j) packed |= kindOfInsert(bus.getInsert(j)) << (kKindBits * j);
    return packed;
}

bool applyEffectOrder(IBusDoc& bus, int32_t order) {
    const int32_t n = bus.getInsertCount();
    // Only the fields of present inserts are compared; higher bits of the order are ignored. Three
    // inserts give the mask 511. From ten inserts on all bits count, which keeps the shift below
    // the width of the integer.
    const int32_t mask = n >= 10 ? -1 : (1 << (kKindBits * n)) - 1;
    if ((packedEffectOrder(bus) & mask) == (order & mask)) return true;
    // The inserts by kind; an unknown kind or a kind met twice leaves the bus alone.
    IEffectModuleDoc* byKind[kKinds] = {};
    // Everything is checked before the bus is touched. Since there are seven known kinds, eight or
    // more inserts must fail here, so the shifts below never exceed 18 bits.
    for (int32_t j = n - 1; j >= 0; --j) {
        IEffectModuleDoc* insert = bus.getInsert(j);
        const int32_t kind = kindOfInsert(insert);
        if (kind == 0 || byKind[kind] != nullptr) return false;
        byKind[kind] = insert;
    }
    // The requested order must name every present insert once.
    bool used[kKinds] = {};
    // n fields naming n different present kinds form a full permutation, so the byKind lookup
    // during reinsertion cannot yield null.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t kind = (order >> (kKindBits * i)) & kKindMask;
        if (kind == 0 || byKind[kind] == nullptr || used[kind]) return false;
        used[kind] = true;
    }
    std::vector<IEffectModuleDoc*> held;
    for (IEffectModuleDoc* insert : byKind)
        if (insert != nullptr) {
            // The extra reference keeps the insert alive between its removal from the bus and its
            // return.
            insert->retain();
            held.push_back(insert);
        }
    // Removing from the end leaves the indices of the remaining inserts unchanged.
    for (int32_t j = n - 1; j >= 0; --j) bus.removeInsert(j);
    // Ascending positions make each insertion an append to what is already there.
    for (int32_t i = 0; i < n; ++i) bus.insertInsert(i, byKind[(order >> (kKindBits * i)) & kKindMask]);
    for (IEffectModuleDoc* insert : held) insert->release();
    // The bus is read again, so the answer reflects what it really holds and not what was
    // requested.
    return (packedEffectOrder(bus) & mask) == (order & mask);
}

// Matrix rows

int32_t setMatrixSource(const VintarroTree& tree, ModulationMatrixRowDoc& row, int32_t s, double value) {
    ModuleController* controller = row.getModuleController();
    if (controller == nullptr) return -1;
    const auto t = int32_t(std::lround(controller->normalizedToPlain(slotId(s, kSourceField), value)));
    // Synth numbers 1 and 2 mean the mono LFOs, so the document's own sources 1 and 2 are reached
    // through 12 and 13.
    const int32_t c = t == 12 ? 1 : t == 13 ? 2 : t;
    // The default polarity is looked up by the synth number t, not the mapped c. It is written
    // first, so it has already changed if a later step answers -1.
    if (setDocPlain(&row, slotId(s, kPolarityField), isUnipolarSource(t) ? 0.0 : 1.0) < 0) return -1;
    if (t == 1 || t == 2) {
        // MIDI module 0 is the phrase player, so the LFO number is also its module index; LFO 2
        // needs at least three modules.
        IMidiModuleDoc* module =
            tree.program != nullptr && tree.program->getMidiModuleCount() > t ? tree.program->getMidiModule(t) : nullptr;
        auto* source = dynamic_cast<IModulationSource*>(module);
        if (source == nullptr) return -1;
        Brimvale::String reference = formatSourceRef(source, 0);
        const char* narrow = reference.text8();
        // The reference goes in before the source number, so "Info" already names the module when
        // "Source" changes.
        if (setText(&row, slotId(s, kInfoField), narrow != nullptr ? narrow : "") < 0) return -1;
        return setDocPlain(&row, slotId(s, kSourceField), kSourceModulationModule) < 0 ? -1 : 0;
    }
    // Clears a module reference or number left by the previous source.
    if (setText(&row, slotId(s, kInfoField), "") < 0) return -1;
    // An unmapped source passes the caller's value through untouched; only 12 and 13 need a new
    // normalised value.
    const double normalized = c != t ? controller->plainToNormalized(slotId(s, kSourceField), c) : value;
    return setDocNormalized(&row, slotId(s, kSourceField), normalized) < 0 ? -1 : 0;
}

int32_t setMatrixSourceNumber(ModulationMatrixRowDoc& row, int32_t s, double value) {
    const int32_t source = plainSource(row, s);
    // Other sources have no number. That counts as success, and "Info" is left alone because it
    // may hold a module reference.
    if (source != kSourceMidiController && source != kSourceNoteExpression) return 0;
    auto n = int32_t(std::lround(numberType()->toPlain(value)));
    if (source == kSourceMidiController) n += kFirstArpController;
    return setText(&row, slotId(s, kInfoField), std::to_string(n)) < 0 ? -1 : 0;
}

// Inverse of setMatrixSource. Document sources 1 and 2 return as 12 and 13, and a module source
// returns as the number of the mono LFO it refers to.
MatrixSourceValues readMatrixSource(const VintarroTree& tree, ModulationMatrixRowDoc& row, int32_t s) {
    const int32_t source = plainSource(row, s);
    const double unchanged = row.normalizedValue(slotId(s, kSourceField));
    switch (source) {
    case 1: return {normalizedSource(row, s, 12), 0.0};
    case 2: return {normalizedSource(row, s, 13), 0.0};
    case kSourceMidiController:
    case kSourceNoteExpression: {
        int32_t n = std::atoi(textOf(row, slotId(s, kInfoField)).c_str());
        if (source == kSourceMidiController) n -= kFirstArpController;
        return {unchanged, numberType()->toNormalized(n)};
    }
    case kSourceModulationModule: {
        int32_t output = 0;
        Brimvale::String info(textOf(row, slotId(s, kInfoField)).c_str());
        // The resolved source is released below, after the comparisons, and `output` is not used
        // further.
        IModulationSource* found = resolveSourceRef(info, output, tree.zone);
        int32_t lfo = 0;
        // Both sides are compared as IModulationSource pointers, hence the cast of the module. A
        // reference that resolves to nothing, or to another module, leaves lfo at 0 and reads as
        // source 0.
        for (int32_t m = 1; m <= 2 && found != nullptr; ++m) {
            IMidiModuleDoc* module =
                tree.program != nullptr && tree.program->getMidiModuleCount() > m ? tree.program->getMidiModule(m) : nullptr;
            if (module != nullptr && dynamic_cast<IModulationSource*>(module) == found) lfo = m;
        }
        if (found != nullptr) found->release();
        return {normalizedSource(row, s, lfo), 0.0};
    }
    default: return {unchanged, 0.0};
    }
}

// The conversion writer

VintarroDocumentWriter::VintarroDocumentWriter(IPlugParametersCallbacks* callbacks, ModuleController& values)
    : callbacks_(callbacks), values_(values), tree_(callbacks) {}

double VintarroDocumentWriter::getPlugValue(int32_t id) {
    return values_.normalizedValue(Brimvale::Kmx::ParamId(id));
}

// Component and id are joined as in slotId. The edit's result is dropped, so a missing zone
// silently skips the write.
void VintarroDocumentWriter::setZonePlain(int32_t component, int32_t id, double plain) {
    setDocPlain(tree_.zone, component << 16 | id, plain);
}

void VintarroDocumentWriter::setZoneNormalized(int32_t component, int32_t id, double value) {
    setDocNormalized(tree_.zone, component << 16 | id, value);
}

void VintarroDocumentWriter::setInstanceNormalized(int32_t id, double value) {
    // The instance is fetched on each call because the tree does not keep it.
    setDocNormalized(callbacks_ != nullptr ? callbacks_->getInstanceDoc() : nullptr, id, value);
}

void VintarroDocumentWriter::setLayerPlain(int32_t component, int32_t id, double plain) {
    setDocPlain(tree_.program, component << 16 | id, plain);
}

void VintarroDocumentWriter::setResonatorPlain(int32_t id, double plain) {
    // The insert is searched by name on each write, so its position on the bus does not matter and
    // applyEffectOrder may move it.
    setDocPlain(insertNamed(tree_.bus, "Resonator"), id, plain);
}

void VintarroDocumentWriter::setMonoLfoPlain(int32_t index, int32_t id, double plain) {
    IProgramDoc* program = tree_.program;
    // Index 0 is module 1, since module 0 is the phrase player; the count must therefore exceed
    // index + 1.
    if (program != nullptr && program->getMidiModuleCount() > index + 1) setDocPlain(program->getMidiModule(index + 1), id, plain);
}

void VintarroDocumentWriter::applyModFxType(int32_t type) {
    constexpr int32_t kEnsembleType = 2, kEnsembleEnable = 15, kModType = 1, kModEnable = 16;
    // Three types spread over 0..1: a value of 0.5 gives type 1.
    if (type < 0) type = int32_t(std::lround(2 * getPlugValue(SynthParam::kModFxType)));
    const bool enabled = getPlugValue(SynthParam::kModFxEnable) >= 0.5;
    // At most one of the two inserts is on. Enabled type 2 gives ensemble 1 and "Mod" 0, enabled
    // type 0 or 1 the reverse, and a disabled effect switches both off.
    setDocPlain(insertNamed(tree_.bus, "Vintage Ensemble"), kEnsembleEnable, enabled && type == kEnsembleType ? 1.0 : 0.0);
    IObjectDoc* mod = insertNamed(tree_.bus, "Mod");
    // Types 0 and 1 go to "Mod" directly; for the ensemble it keeps its last type.
    if (type != kEnsembleType) setDocPlain(mod, kModType, type);
    setDocPlain(mod, kModEnable, enabled && type != kEnsembleType ? 1.0 : 0.0);
}

} // namespace Sonvar
