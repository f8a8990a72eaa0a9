/*
 * Binds a row's two source slots to modulation sources elsewhere in the document tree and reports
 * bindings and parameter changes to the matrix. A source is named in two ways: by the "Info" text,
 * which holds its UID and output number, and by a stored relative path that waits until the source
 * can be found. Both lead to setSource, which does the reference counting, the sink registration
 * and the forwarding. Looking up a UID needs the matrix and its zone, so a row outside a matrix
 * keeps its text and path until resolveSources is called inside one.
 */
#include "sonvar/assignments/ModulationMatrixRowDoc.h"

#include <cstdio>
#include <string>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowController.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/IModulationSource.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/documents/ZoneDoc.h"

namespace Sonvar {

namespace {

constexpr int32_t kSeekSet = 0;
constexpr int32_t kSeekEnd = 2;
constexpr int32_t kInfoLeast = 3;
constexpr int32_t kInfoMost = 127;
// 63 two-byte characters take 126 bytes, which fits the 127-byte limit above.
constexpr int32_t kInfoCharacters = 63;

const char* pathKey(int32_t slot) { return slot == 1 ? "ModSource1" : "ModSource2"; }

// Slot 2 with parameter 3 gives 0x20003. The readers undo this with `id >> 16` and `id & 0xFFFF`.
int32_t paramId(int32_t slot, int32_t parameter) { return slot << 16 | parameter; }

IObjectDoc* docOfSource(IModulationSource* source) { return dynamic_cast<IObjectDoc*>(source); }

/** The document's modulation-source answer without a reference kept, or null. */
IModulationSource* sourceOfDoc(IObjectDoc* doc) { return queryDoc<IModulationSource>(doc, IModulationSource::iid); }

/** The layer, its MIDI modules, busses and their inserts, then the same outward. */
IObjectDoc* findSourceDoc(IObjectDoc* layer, const Brimvale::FUID& uid) {
    constexpr uint32_t kModulesAndBusses = kScopeMidiModules | kScopeBuses | kScopeInserts;
    for (IObjectDoc* walk = layer; walk != nullptr; walk = findEnclosingLayer(walk->getParent())) {
        // The nearest layer wins: a match here ends the search before an outer layer is looked at.
        IObjectDoc* found = walkScope(walk, kModulesAndBusses, [&](IObjectDoc* doc) { return doc->getUID() == uid; });
        if (found != nullptr) return found;
    }
    return nullptr;
}

} // namespace

// Free operations

Brimvale::String formatSourceRef(IModulationSource* source, int32_t output) {
    if (source == nullptr) return {};
    const Brimvale::FUID& uid = source->getSourceUID();
    // The braces, dashes and 32 hex digits take 37 characters, the comma one and the longest int
    // eleven. With the closing zero that is 50, so the text is not cut.
    char text[64];
    std::snprintf(text, sizeof text, "{%08x-%08x-%08x-%08x},%d", uid.word1(), uid.word2(), uid.word3(), uid.word4(),
                  output);
    return Brimvale::String(text);
}

IModulationSource* resolveSourceRef(const Brimvale::String& text, int32_t& output, IZoneDoc* zone) {
    if (zone == nullptr) return nullptr;
    Brimvale::String copy(text);
    const char* narrow = copy.text8();
    unsigned w[4] = {};
    int parsed = 0;
    // All five fields are required; a UID without an output number gives four and is refused.
    if (narrow == nullptr || std::sscanf(narrow, "{%8x-%8x-%8x-%8x},%d", &w[0], &w[1], &w[2], &w[3], &parsed) < 5)
        return nullptr;
    // Set before the search, so the caller has the parsed output even when no source is found.
    // sourceFromInfoData relies on this when it falls back to the path.
    output = parsed;
    IObjectDoc* layer = docAs<ILayerDoc>(zone->getParent());
    IObjectDoc* found = layer != nullptr ? findSourceDoc(layer, Brimvale::FUID(w[0], w[1], w[2], w[3])) : nullptr;
    IModulationSource* source = sourceOfDoc(found);
    // The caller owns this reference and must release it; the lookup itself keeps none.
    if (source != nullptr) source->retain();
    return source;
}

bool writeSourceRef(ModulationMatrixRowDoc& row, int32_t slot, Brimvale::IBStream* stream) {
    const Brimvale::String text = formatSourceRef(row.getSource(slot), row.getSourceOutput(slot));
    if (text.isEmpty() || stream == nullptr) return false;
    std::u16string units;
    for (int32_t i = 0; i < text.length(); ++i) units += text.getChar16(i);
    // The terminating zero is written too: a reference with a one-digit output has 39 characters
    // and becomes 40 units, or 80 bytes. An unbound slot has returned false before this, with
    // nothing written.
    units += u'\0';
    return stream->write(units.data(), int32_t(units.size() * 2), nullptr) == Brimvale::kResultOk;
}

// Construction

ModulationMatrixRowDoc::ModulationMatrixRowDoc() {
    ModulationMatrixRowController* controller = createModulationMatrixRowController(this);
    setModuleController(controller);
    // Drops the creating reference; from here on the row holds its controller through
    // setModuleController.
    controller->release();
}

ModulationMatrixRowDoc::~ModulationMatrixRowDoc() {
    // Unbinding takes this row off its sources' sink lists, where a pointer to it would otherwise
    // remain. Passing the slot's present output makes the call a no-op for a slot that is already
    // empty.
    for (int32_t slot = 1; slot <= kSources; ++slot) setSource(slot, nullptr, getSourceOutput(slot), false);
    // The controller may live on through other references and must not reach back to the destroyed
    // row.
    if (ModulationMatrixRowController* controller = rowController(); controller != nullptr) controller->setRow(nullptr);
}

Brimvale::tresult ModulationMatrixRowDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    return answerDocInterface(this, static_cast<IModulationMatrixRowDoc*>(this), iid,
                              {classId, IModulationMatrixRowDoc::iid, IParameterProxy::iid}, obj);
}

void ModulationMatrixRowDoc::setMatrix(ModulationMatrixDoc* matrix) {
    matrix_ = matrix;
    setParent(matrix != nullptr ? matrix->self() : nullptr);
}

IZoneDoc* ModulationMatrixRowDoc::zone() const {
    return matrix_ != nullptr ? docAs<IZoneDoc>(matrix_->getParent()) : nullptr;
}

ModulationMatrixRowController* ModulationMatrixRowDoc::rowController() const {
    return dynamic_cast<ModulationMatrixRowController*>(ParameterProxyImp::getModuleController());
}

// Controller hooks

int32_t ModulationMatrixRowDoc::relayParameterValue(int32_t id, uint32_t flags, double value) {
    if (matrix_ != nullptr) matrix_->forwardRowParamChange(this, id, value);
    // The qualified call skips this class's own override, which would send forwardRowParamNotify
    // to the zone.
    MultiProcessorDoc::notifyParameterChanged(id, flags);
    return 1;
}

void ModulationMatrixRowDoc::notifyParameterChanged(int32_t id, uint32_t) {
    if (matrix_ != nullptr) matrix_->forwardRowParamNotify(this, id);
}

int32_t ModulationMatrixRowDoc::relayParameterData(int32_t id, Brimvale::IBStream* data, uint32_t) {
    if (matrix_ == nullptr) return 1;
    const int32_t slot = id >> 16;
    if (slot != kDestinationGroup && (id & 0xFFFF) == kInfoParam && slot >= 1 && slot <= kSources) {
        int32_t output = 0;
        bool refresh = false;
        IModulationSource* found = sourceFromInfoData(slot, data, output, refresh);
        // A live binding replaces the waiting path. When nothing was found the path stays, so
        // resolveSources can try it again later.
        if (found != nullptr) slotAt(slot).path = Brimvale::String();
        // A null result is passed on as well, which unbinds the slot.
        setSource(slot, found, output, refresh);
        // sourceFromInfoData returns a counted reference, and setSource has taken its own.
        if (found != nullptr) found->release();
    }
    matrix_->forwardRowParamData(this, id, data);
    return 1;
}

IModulationSource* ModulationMatrixRowDoc::sourceFromInfoData(int32_t slot, Brimvale::IBStream* data, int32_t& output,
                                                              bool& refresh) {
    output = 0;
    refresh = false;
    int64_t size = 0;
    if (data == nullptr || data->seek(0, kSeekEnd, &size) != Brimvale::kResultOk ||
        size < kInfoLeast || size > kInfoMost)
        return nullptr;
    // One byte longer than the largest accepted size, and zeroed, so bytes a short read leaves out
    // are zero.
    uint8_t bytes[kInfoMost + 1] = {};
    int32_t read = 0;
    data->seek(0, kSeekSet, nullptr);
    data->read(bytes, int32_t(size), &read);
    std::string narrow;
    // Takes the low byte of each two-byte unit, which is enough because a reference is plain
    // ASCII. It stops at the zero unit, an incomplete unit or the character limit; the 80 bytes of
    // a 39-character reference yield those 39 characters.
    for (int32_t i = 0; i + 1 < read && bytes[i] != 0 && int32_t(narrow.size()) < kInfoCharacters; i += 2)
        narrow += char(bytes[i]);
    if (IModulationSource* source = resolveSourceRef(Brimvale::String(narrow.c_str()), output, zone()))
        return source;
    // The text did not lead to a source, so if the path does, setSource has to rewrite the text
    // for the source found.
    refresh = true;
    IModulationSource* fromPath = sourceFromPath(slot);
    // Matches the counted result of resolveSourceRef, so the caller can release either one alike.
    if (fromPath != nullptr) fromPath->retain();
    return fromPath;
}

// The path is read relative to this row. The result carries no added reference.
IModulationSource* ModulationMatrixRowDoc::sourceFromPath(int32_t slot) {
    const Brimvale::String& path = slotAt(slot).path;
    if (path.isEmpty()) return nullptr;
    Brimvale::String copy(path);
    const char* narrow = copy.text8();
    return narrow != nullptr ? sourceOfDoc(parseRelativeObjectPath(narrow, self())) : nullptr;
}

// Bindings

IModulationSource* ModulationMatrixRowDoc::getSource(int32_t slot) const {
    return slot >= 1 && slot <= kSources ? slotAt(slot).source : nullptr;
}

IObjectDoc* ModulationMatrixRowDoc::getSourceDoc(int32_t slot) const { return docOfSource(getSource(slot)); }

int32_t ModulationMatrixRowDoc::getSourceOutput(int32_t slot) const {
    return slot >= 1 && slot <= kSources ? slotAt(slot).output : 0;
}

const Brimvale::String& ModulationMatrixRowDoc::getSourcePath(int32_t slot) const {
    // Static because the method returns a reference, which must stay valid for a slot out of
    // range.
    static const Brimvale::String kNone;
    return slot >= 1 && slot <= kSources ? slotAt(slot).path : kNone;
}

void ModulationMatrixRowDoc::setSourcePath(int32_t slot, const Brimvale::String& path) {
    if (slot >= 1 && slot <= kSources) slotAt(slot).path = path;
}

bool ModulationMatrixRowDoc::setSource(int32_t slot, IModulationSource* source, int32_t output, bool refresh) {
    if (slot < 1 || slot > kSources) return false;
    Slot& mine = slotAt(slot);
    // An unchanged pair raises no event, and the info text is not rewritten even when `refresh` is
    // set.
    if (mine.source == source && mine.output == output) return true;
    IModulationSource* other = slotAt(slot == 1 ? 2 : 1).source;
    IModulationSource* previous = mine.source;
    // A row registers once per source, however many slots use it. If both slots hold the same
    // source and slot 1 is rebound, the registration stays for slot 2 and goes when slot 2 lets go
    // too.
    if (previous != nullptr && previous != other && previous != source) previous->removeModulationSink(this);
    // Retained before the old one is released: when just the output changes, both are the same
    // object, and releasing first could free it.
    if (source != nullptr) source->retain();
    mine.source = source;
    mine.output = output;
    if (previous != nullptr) previous->release();
    if (source != nullptr && source != other && source != previous) source->addModulationSink(this);
    // Comes after the slot is updated, because forwardSource reads the source and output back from
    // it.
    forwardSource(slot);
    if (refresh) refreshSourceInfo(slot);
    return true;
}

void ModulationMatrixRowDoc::forwardSource(int32_t slot) {
    if (matrix_ != nullptr) matrix_->forwardRowSource(this, slot, getSourceDoc(slot), getSourceOutput(slot));
}

void ModulationMatrixRowDoc::resendSources() {
    for (int32_t slot = 1; slot <= kSources; ++slot) forwardSource(slot);
}

void ModulationMatrixRowDoc::refreshSourceInfo(int32_t slot) {
    const int32_t sourceId = paramId(slot, kSourceParam);
    ModulationMatrixRowController* controller = rowController();
    // The text is written for a bound slot whose source parameter selects a modulation module;
    // with any other selection the stored text is left as it is.
    if (controller == nullptr || findParameterDef(sourceId) == nullptr || getSource(slot) == nullptr ||
        getParamPlain(sourceId) != kModulationModuleSource)
        return;
    Brimvale::FMemoryStream data;
    if (!writeSourceRef(*this, slot, &data)) return;
    // Writing left the position at the end, so the stream is rewound for the reader.
    data.seek(0, kSeekSet, nullptr);
    controller->setParamDataSilently(paramId(slot, kInfoParam), &data);
}

bool ModulationMatrixRowDoc::resolveSourceFromInfo(int32_t slot) {
    Brimvale::String text;
    if (matrix_ == nullptr || getParamString(paramId(slot, kInfoParam), text) != 0 || text.isEmpty()) return false;
    int32_t output = 0;
    IModulationSource* found = resolveSourceRef(text, output, zone());
    if (found == nullptr) return false;
    slotAt(slot).path = Brimvale::String();
    // No refresh, since the binding was just derived from this very text.
    setSource(slot, found, output, false);
    found->release();
    return true;
}

int32_t ModulationMatrixRowDoc::resolveSources() {
    int32_t bound = 0;
    // The info text of both slots is tried before any path. Slots already bound are left alone and
    // not counted.
    for (int32_t slot = 1; slot <= kSources; ++slot)
        if (getSource(slot) == nullptr && resolveSourceFromInfo(slot)) ++bound;
    for (int32_t slot = 1; slot <= kSources; ++slot) {
        if (getSource(slot) != nullptr) continue;
        IModulationSource* found = sourceFromPath(slot);
        if (found == nullptr) continue;
        slotAt(slot).path = Brimvale::String();
        // A path names a source but no output, so the slot keeps its output number, and the info
        // text is refreshed to the source found.
        setSource(slot, found, getSourceOutput(slot), true);
        ++bound;
    }
    return bound;
}

int32_t ModulationMatrixRowDoc::waitingSourceCount() const {
    int32_t waiting = 0;
    for (int32_t slot = 1; slot <= kSources; ++slot) {
        if (getSource(slot) != nullptr) continue;
        Brimvale::String info;
        // An unbound slot waits when it has a path or a readable, non-empty info text. With slot 1
        // bound and slot 2 holding a path, the count is 1.
        if (!getSourcePath(slot).isEmpty() || (getParamString(paramId(slot, kInfoParam), info) == 0 && !info.isEmpty()))
            ++waiting;
    }
    return waiting;
}

void ModulationMatrixRowDoc::resendSource(IModulationSource* source, int32_t processorIndex) {
    if (matrix_ == nullptr || zone() == nullptr) return;
    for (int32_t slot = 1; slot <= kSources; ++slot)
        if (source != nullptr && getSource(slot) == source)
            matrix_->resendRowSource(this, slot, getSourceDoc(slot), getSourceOutput(slot), processorIndex);
}

// The binding is a pointer and survives the change, but the info text contains the old UID and has
// to be written again.
void ModulationMatrixRowDoc::onSourceUIDChanged(IModulationSource* source) {
    for (int32_t slot = 1; slot <= kSources; ++slot)
        if (source != nullptr && getSource(slot) == source) refreshSourceInfo(slot);
}

// Persistence

bool ModulationMatrixRowDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::storeAttributes(tree)) return false;
    ModuleController* controller = getModuleController();
    // Parameters at their defaults are not stored, so such a row adds no parameter data.
    if (controller != nullptr && !controller->isAtDefault() && !storeParams(controller, tree, 0, self(), nullptr))
        return false;
    for (int32_t slot = 1; slot <= kSources; ++slot) {
        Brimvale::String path = getSourcePath(slot);
        // A bound slot stores a path to where its source is now. An unbound one stores its waiting
        // path again, so an unresolved reference survives loading and saving.
        if (IObjectDoc* doc = getSourceDoc(slot); doc != nullptr) path = relativeObjectPath(self(), doc);
        if (!path.isEmpty()) tree.setString(pathKey(slot), path);
    }
    return true;
}

bool ModulationMatrixRowDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!ObjectDocImp::restoreAttributes(tree)) return false;
    for (int32_t slot = 1; slot <= kSources; ++slot) {
        Brimvale::String path;
        tree.getString(pathKey(slot), path);
        // The path is just noted here and resolveSources turns it into a binding. A missing key
        // leaves it empty, which also clears an older path. Paths are set before the parameters
        // are restored, so info data arriving through relayParameterData can fall back on them.
        slotAt(slot).path = path;
    }
    return restoreParams(getModuleController(), tree, getObjectContext(true));
}

// Copy and comparison

IObjectDoc* ModulationMatrixRowDoc::clone(IObjectDoc* target) {
    ModulationMatrixRowDoc* copy =
        target != nullptr ? docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(target) : new ModulationMatrixRowDoc;
    if (copy == nullptr) return nullptr;
    copyTo(*copy);
    // The copy first shares the original's sources, which is the result that stays if the context
    // finds no replacement.
    for (int32_t slot = 1; slot <= kSources; ++slot) copy->setSource(slot, getSource(slot), getSourceOutput(slot), true);
    if (IObjectContext* context = getObjectContext(true); context != nullptr) {
        for (int32_t slot = 1; slot <= kSources; ++slot) {
            IModulationSource* source = getSource(slot);
            if (source == nullptr) continue;
            // Asks the context for the document that stands for this source's UID, so that a row
            // copied together with its source can be bound to the source's copy.
            context->addResolveUID(
                copy->self(), source->getSourceUID(),
                [copy, slot](IObjectDoc*, IObjectDoc* resolved, int32_t) {
                    IModulationSource* found = sourceOfDoc(resolved);
                    // Returning 0 leaves the binding taken from the original in place.
                    if (found == nullptr) return 0;
                    copy->setSource(slot, found, copy->getSourceOutput(slot), true);
                    return 1;
                },
                true);
        }
    }
    copyParamValues(getModuleController(), copy->getModuleController());
    return copy->self();
}

// Slot bindings and waiting paths are not compared here; the shared document part and the
// parameter values decide.
bool ModulationMatrixRowDoc::isEqual(IObjectDoc* other) {
    auto* row = docOfClass<ModulationMatrixRowDoc, IModulationMatrixRowDoc>(other);
    return row != nullptr && ObjectDocImp::isEqual(*row) &&
           compareParamValues(getModuleController(), row->getModuleController());
}

} // namespace Sonvar
