/*
 * Implements a MIDI module document that can take another such document as its MIDI source and can
 * itself act as a modulation source for registered sinks. Source changes go through the undo stack
 * when there is one, and both routes end in replaceMidiSource, which swaps the reference and tells
 * observers. Sinks hear about UID changes and about processors coming and going per engine index,
 * so they can follow this document. On storing, only the source's UID is written; restoring queues
 * that UID with the object context, which later calls back into applyResolvedSource.
 */
#include "sonvar/documents/MidiModuleDoc.h"

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FUIDAttribute.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/assignments/IModulationSink.h"
#include "sonvar/assignments/ValueExecutors.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/documents/ModuleDocEvents.h"
#include "sonvar/documents/UndoContext.h"
#include "sonvar/voice/IMidiControllerEx.h"

namespace Sonvar {

// The modulation source part is asked first; the document interfaces are tried only when it does
// not answer the requested iid.
Brimvale::tresult MidiModuleDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (answerDocPart(self(), static_cast<IModulationSource*>(this), iid, obj)) return Brimvale::kResultOk;
    return answerDocInterface(this, static_cast<IMidiModuleDoc*>(this), iid,
                              {classId, IMidiModuleDoc::iid, IKmxModuleDoc::iid, IParameterProxy::iid}, obj);
}

void MidiModuleDoc::setUID(const Brimvale::FUID& id) {
    uid = id;
    // The new UID is already in place here, so a sink that reads it back during the call gets the
    // new value.
    for (IModulationSink* sink : sinks_) sink->onSourceUIDChanged(this);
}

// Processors go first, while the source and the module still exist. The source reference is
// dropped directly, so no MidiSourceChangedEvent is sent during disposal.
void MidiModuleDoc::dispose() {
    releaseAllProcessors(*this);
    if (midiSource_ != nullptr) midiSource_->release();
    midiSource_ = nullptr;
    releaseModule();
}

void MidiModuleDoc::notifyParameterChanged(int32_t id, uint32_t flags) {
    KmxModuleDocBase::notifyParameterChanged(id, flags | kParameterFlags);
}

// Source

bool MidiModuleDoc::setMidiSource(IMidiModuleDoc* source) {
    // Setting the current source again succeeds without leaving an undo step.
    if (source == midiSource_) return true;
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) {
        _setMidiSource(source);
        return true;
    }
    const Brimvale::String title = Brimvale::formatText(Brimvale::ConstString(u"Set MIDI Source of '%0' to '%1'"),
                                                        getName(), source != nullptr ? source->getName() : Brimvale::String(),
                                                        {}, {}, {});
    // The executer gets a getter and a setter rather than a fixed old value. The setter uses
    // _setMidiSource, because calling setMidiSource from it would start another undoable step.
    return undo->execute(new setMidiSourceExecuter(
        self(), [this] { return midiSource_; },
        [this](IMidiModuleDoc* kept) {
            _setMidiSource(kept);
            return true;
        },
        source, title, kSourceUndoContext));
}

void MidiModuleDoc::_setMidiSource(IMidiModuleDoc* source) { replaceMidiSource(self(), midiSource_, source); }

void replaceMidiSource(IObjectDoc* doc, IMidiModuleDoc*& field, IMidiModuleDoc* source) {
    if (source == field) return;
    // The new source is retained before the old one is let go, and the old one is released only
    // after the notification. Observers therefore see the field already changed while the previous
    // source carried by the event is still alive. A null source simply clears the field.
    if (source != nullptr) source->retain();
    IMidiModuleDoc* previous = field;
    field = source;
    const MidiSourceChangedEvent changed(previous);
    doc->notify(&changed);
    if (previous != nullptr) previous->release();
}

int32_t MidiModuleDoc::applyResolvedSource(IObjectDoc* requester, IObjectDoc* resolved, int32_t mode) {
    auto* source = docAs<IMidiModuleDoc>(resolved);
    if (docOfClass<MidiModuleDoc, IMidiModuleDoc>(requester) == nullptr || source == nullptr) return 0;
    // Mode 0 applies the source directly with no undo step; any other mode takes the undoable
    // route.
    if (mode == 0)
        _setMidiSource(source);
    else
        setMidiSource(source);
    return 1;
}

// Processors

bool MidiModuleDoc::createProcessor(int32_t index) {
    if (!ensureModule()) return false;
    Engine* engine = moduleEngine();
    if (engine == nullptr) return false;
    ModuleProcessor* processor =
        makeModuleProcessor(*engine, [] { return new MidiModuleProcessor; }, ModuleProcessor::iid);
    if (processor == nullptr) return false;
    const bool added = plugModuleProcessor(index, processor, engine);
    // Drops the local reference whether or not plugging worked; from here on the processor is
    // reached through processorAt(index).
    processor->release();
    if (!added) return false;
    for (IModulationSink* sink : sinks_) sink->onSourceProcessorCreated(this, index);
    processorAt(index)->setUID(uid);
    return true;
}

bool MidiModuleDoc::releaseProcessor(int32_t index, bool) {
    const bool released = unplugModuleProcessor(index);
    // Sinks are told only after a successful unplug, so a failed release causes no notification.
    if (released) {
        for (IModulationSink* sink : sinks_) sink->onSourceProcessorReleased(this, index);
    }
    return released;
}

// Modulation source

int32_t MidiModuleDoc::addModulationSink(IModulationSink* sink) {
    // A null sink is ignored, yet the answer is still 1.
    if (sink != nullptr) sinks_.insert(sink);
    return 1;
}

int32_t MidiModuleDoc::removeModulationSink(IModulationSink* sink) {
    sinks_.erase(sink);
    return 1;
}

// A non-null result carries a reference that the caller must release, as the three output queries
// below do. Without a controller, or with one lacking this interface, they fall back to a count of
// 0, a name result of -1 and an info of 0.
IMidiControllerEx* MidiModuleDoc::outputs() {
    ModuleController* controller = getModuleController();
    void* found = nullptr;
    if (controller == nullptr || controller->findInterface(IMidiControllerEx::iid, &found) != Brimvale::kResultOk)
        return nullptr;
    return static_cast<IMidiControllerEx*>(found);
}

int32_t MidiModuleDoc::getModulationOutputCount() {
    IMidiControllerEx* ex = outputs();
    if (ex == nullptr) return 0;
    const int32_t count = ex->getModulationOutputCount();
    ex->release();
    return count;
}

int32_t MidiModuleDoc::getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) {
    IMidiControllerEx* ex = outputs();
    if (ex == nullptr) return -1;
    const int32_t answer = ex->getModulationOutputName(index, buffer, capacity);
    ex->release();
    return answer;
}

int32_t MidiModuleDoc::getModulationOutputInfo(int32_t index) {
    IMidiControllerEx* ex = outputs();
    if (ex == nullptr) return 0;
    const int32_t answer = ex->getModulationOutputInfo(index);
    ex->release();
    return answer;
}

void MidiModuleDoc::notifyModulationSinks(int32_t value) {
    for (IModulationSink* sink : sinks_) sink->onSourceNotify(value);
}

// Persistence

bool MidiModuleDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!storeModule(tree)) return false;
    IObjectContext* context = getObjectContext(true);
    // A source outside the current root is left out, and storing still succeeds. With no context
    // the check cannot be made, so the UID is written.
    if (midiSource_ != nullptr && (context == nullptr || context->isInCurrentRoot(midiSource_)))
        Brimvale::writeFUIDAttribute(tree, "midiSource", midiSource_->getUID());
    return true;
}

bool MidiModuleDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!restoreModule(tree)) return false;
    IObjectContext* context = getObjectContext(true);
    Brimvale::FUID source;
    // A missing attribute or context is not an error: the document restores without queuing a
    // source.
    if (context == nullptr || !Brimvale::readFUIDAttribute(tree, "midiSource", source)) return true;
    // The source document may not be available yet, so its UID is queued. The callback captures
    // nothing and finds its document through the requester argument.
    return context->addResolveUID(
               self(), source,
               [](IObjectDoc* requester, IObjectDoc* resolved, int32_t mode) {
                   MidiModuleDoc* doc = docOfClass<MidiModuleDoc, IMidiModuleDoc>(requester);
                   return doc != nullptr ? doc->applyResolvedSource(requester, resolved, mode) : 0;
               },
               false) != 0;
}

// Copy and comparison

IObjectDoc* MidiModuleDoc::clone(IObjectDoc* target) {
    // A given target must be of this same class, otherwise the copy fails with null; without a
    // target a new document is made.
    MidiModuleDoc* copy = target != nullptr ? docOfClass<MidiModuleDoc, IMidiModuleDoc>(target) : new MidiModuleDoc;
    if (copy == nullptr) return nullptr;
    copyModuleTo(*copy);
    IObjectContext* context = getObjectContext(true);
    // Only a document that has sinks is registered with its copy, and only when a context exists
    // to record the pair.
    if (!sinks_.empty() && context != nullptr) context->registerUID(self(), copy->self());
    return copy->self();
}

bool MidiModuleDoc::isEqual(IObjectDoc* other) {
    MidiModuleDoc* module = docOfClass<MidiModuleDoc, IMidiModuleDoc>(other);
    return module != nullptr && isEqualModule(*module);
}

} // namespace Sonvar
