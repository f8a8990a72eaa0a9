/*
 * Keeps an insert effect's send, speaker arrangements and bypass mask, and passes each change on
 * to its processors. The document holds the lasting state: a new processor is set up from it, and
 * later edits go through a loop or a routing pass over the existing ones. A send holds a reference
 * to its bus and is also registered there as an audio source, so both must change together. Sends
 * read from a tree or copied may have to wait for their bus, and then arrive through
 * applyResolvedSend.
 */
#include "sonvar/documents/EffectModuleDoc.h"

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/DocumentLinks.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/documents/AudioRouting.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/ModuleDocEvents.h"

namespace Sonvar {

namespace {

constexpr const char* kSendKey = "mAudioSendDest";

} // namespace

EffectModuleDoc::EffectModuleDoc() : resolver_(this) {
    // This slot has index 0, the number that storing, restoring and cloning pass for the send;
    // another slot added before it would shift that.
    resolver_.addSlot([this](IObjectDoc* owner, IObjectDoc* target, int32_t mode) {
        return applyResolvedSend(owner, target, mode) != 0;
    });
}

Brimvale::tresult EffectModuleDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (answerDocPart(self(), static_cast<IAudioSource*>(this), iid, obj)) return Brimvale::kResultOk;
    return answerDocInterface(this, static_cast<IEffectModuleDoc*>(this), iid,
                              {classId, IEffectModuleDoc::iid, IKmxModuleDoc::iid, IParameterProxy::iid}, obj);
}

void EffectModuleDoc::dispose() {
    releaseAllProcessors(*this);
    if (sendAudioDest_ != nullptr) {
        // The bus must forget this source before the reference goes, since the release may destroy
        // the bus. Clearing the pointer keeps a second dispose from releasing it again.
        sendAudioDest_->removeAudioSource(this);
        sendAudioDest_->release();
        sendAudioDest_ = nullptr;
    }
    releaseModule();
}

bool EffectModuleDoc::createModule(const Brimvale::FUID& processorClassId, const Brimvale::FUID& controllerClassId) {
    const bool created = KmxModuleDocImp::createModule(processorClassId, controllerClassId);
    // Without a controller the arrangements keep their former values, which are 3 for a new
    // effect.
    if (ModuleController* controller = getModuleController(); controller != nullptr) {
        outputArrangement_ = controller->defaultOutputArrangement();
        inputArrangement_ = controller->defaultInputArrangement();
    }
    return created;
}

void EffectModuleDoc::notifyParameterChanged(int32_t id, uint32_t flags) {
    KmxModuleDocBase::notifyParameterChanged(id, flags | kParameterFlags);
}

// Processors

EffectModuleProcessor* EffectModuleDoc::effectProcessorAt(int32_t index) {
    return processorAs<EffectModuleProcessor>(processorAt(index));
}

bool EffectModuleDoc::createProcessor(int32_t index) {
    if (!ensureModule()) return false;
    Engine* engine = moduleEngine();
    if (engine == nullptr) return false;
    ModuleProcessor* processor = makeModuleProcessor(
        *engine, [] { return new EffectModuleProcessor; }, ModuleProcessor::iid, [this](ModuleProcessor* made) {
            // The processor gets the arrangements the document holds now; later changes reach it
            // through setSpeakerArrangements.
            if (auto* effect = processorAs<EffectModuleProcessor>(made); effect != nullptr)
                effect->setChannelMask(inputArrangement_, outputArrangement_);
        });
    if (processor == nullptr) return false;
    const bool added = plugModuleProcessor(index, processor, engine);
    // Gives up the reference from creation whether or not plugging succeeded; from here on the
    // processor is reached through its index.
    processor->release();
    if (!added) return false;
    // Linking has to follow plugging, because linkSends looks the processor up by index.
    if (sendAudioDest_ != nullptr) linkSends(index);
    if (EffectModuleProcessor* effect = effectProcessorAt(index); effect != nullptr) effect->setBypassMask(getBypassMask());
    processorAt(index)->setUID(uid);
    return true;
}

bool EffectModuleDoc::releaseProcessor(int32_t index, bool) { return unplugModuleProcessor(index); }

// Send

int32_t EffectModuleDoc::setSendAudioDest(IBusDoc* bus) {
    SelectiveExecuterStack* undo = getExecuterGroup(getObjectContext(true));
    if (undo == nullptr) return _setSendAudioDest(bus);
    // Choosing the present bus again counts as success but leaves no undo step. Without an undo
    // stack the direct setter makes the same check itself.
    if (bus == sendAudioDest_) return 1;
    const Brimvale::String title =
        Brimvale::formatText(Brimvale::ConstString(u"Assign Output of '%0' to Bus '%1'"), getName(),
                             bus != nullptr ? bus->getName() : Brimvale::String("none"), {}, {}, {});
    return undo->execute(new setAudioDestExecuter(
               self(), [this] { return sendAudioDest_; },
               [this](IBusDoc* target) { return _setSendAudioDest(target) != 0; }, bus, title, kSendUndoContext))
               ? 1
               : 0;
}

int32_t EffectModuleDoc::_setSendAudioDest(IBusDoc* bus) {
    // Stops before any bus is touched, so setting the same bus twice does not register this source
    // twice.
    if (bus == sendAudioDest_) return 1;
    IBusDoc* previous = sendAudioDest_;
    if (previous != nullptr) previous->removeAudioSource(this);
    if (bus != nullptr) {
        bus->retain();
        bus->addAudioSource(this);
    }
    sendAudioDest_ = bus;
    // The field must already hold the new bus, as linkSends reads its target from there; -1
    // relinks every realisation.
    linkSends(-1);
    const AudioDestinationChangedEvent changed(previous);
    notify(&changed);
    // The event carries the previous bus, so its reference is held until the listeners have run;
    // an earlier release could leave them a destroyed bus.
    if (previous != nullptr) previous->release();
    return 1;
}

void EffectModuleDoc::linkSends(int32_t engineIndex) {
    BusDoc* target = docOfClass<BusDoc, IBusDoc>(sendAudioDest_);
    routeDocuments(self(), getProcessorCount(), target, target != nullptr ? target->getProcessorCount() : 0,
                   engineIndex, [this, target](int32_t source, int32_t destination) {
                       if (EffectModuleProcessor* effect = effectProcessorAt(source); effect != nullptr)
                           effect->setAudioSendDestination(destination >= 0 ? target->busProcessorAt(destination)
                                                                            : nullptr);
                   });
}

// The bus passed in is ignored, because an effect has one send and linkSends takes it from the
// field.
void EffectModuleDoc::relinkDestination(IBusDoc*, int32_t engineIndex) { linkSends(engineIndex); }

int32_t EffectModuleDoc::applyResolvedSend(IObjectDoc* requester, IObjectDoc* resolved, int32_t undoable) {
    // A requester that is no effect module is refused with 0, which the resolver's slot turns into
    // false.
    if (docAs<IEffectModuleDoc>(requester) == nullptr) return 0;
    return resolveSendDestination(self(), resolved, undoable);
}

// Mask and arrangements

void EffectModuleDoc::bypassMaskChanged() {
    // The new mask must be stored before this runs, since the loop reads it back through
    // getBypassMask. Listeners hear of the change before the processors get it.
    const BypassMaskChangedEvent changed;
    notify(&changed);
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (EffectModuleProcessor* effect = effectProcessorAt(i); effect != nullptr) effect->setBypassMask(getBypassMask());
    }
}

void EffectModuleDoc::setSpeakerArrangements(uint64_t input, uint64_t output) {
    // The fields are set even when no processor exists yet, so that createProcessor can apply them
    // later.
    inputArrangement_ = input;
    outputArrangement_ = output;
    for (int32_t i = 0; i < getProcessorCount(); ++i) {
        if (EffectModuleProcessor* effect = effectProcessorAt(i); effect != nullptr) effect->setChannelMask(input, output);
    }
}

// Persistence

bool EffectModuleDoc::storeAttributes(Brimvale::FAttributes& tree) {
    if (!storeModule(tree)) return false;
    // The 64-bit masks are stored as signed numbers; the casts here and in the restore keep all
    // bits, so a mask with its top bit set is written as a negative number and comes back
    // unchanged.
    if (!tree.setInt("mSpeakerArrangement", int64_t(outputArrangement_)) ||
        !tree.setInt("InputSpeakerArrangement", int64_t(inputArrangement_)))
        return false;
    if (!resolver_.storeReference(0, sendAudioDest_, tree, kSendKey, getObjectContext(true))) return false;
    return tree.setInt("BypassMask", getBypassMask());
}

bool EffectModuleDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    if (!restoreModule(tree)) return false;
    int64_t arrangement = 0;
    // A missing key leaves the present arrangement as it is. The two reads can share one variable
    // because it is used only after a successful read.
    if (tree.getInt64("mSpeakerArrangement", arrangement)) outputArrangement_ = uint64_t(arrangement);
    if (tree.getInt64("InputSpeakerArrangement", arrangement)) inputArrangement_ = uint64_t(arrangement);
    if (!resolver_.restoreReferenceFromTree(0, tree, kSendKey, getObjectContext(true), self())) return false;
    // A restore records nothing.
    if (int32_t mask = 0; tree.getInt32("BypassMask", mask)) _setBypassMask(mask);
    return true;
}

bool EffectModuleDoc::contextChanged() {
    // A pending send is resolved only with a context at hand; the module's own steps run either
    // way, and they alone decide the result.
    if (getObjectContext(true) != nullptr) resolver_.resolvePending();
    return contextChangedModule();
}

// Copy and comparison

IObjectDoc* EffectModuleDoc::clone(IObjectDoc* target) {
    EffectModuleDoc* copy = target != nullptr ? docOfClass<EffectModuleDoc, IEffectModuleDoc>(target) : new EffectModuleDoc;
    if (copy == nullptr) return nullptr;
    copyModuleTo(*copy);
    copy->outputArrangement_ = outputArrangement_;
    copy->inputArrangement_ = inputArrangement_;
    IObjectContext* context = getObjectContext(true);
    if (context != nullptr) context->registerUID(self(), copy->self());
    const bool deferred = deferDestinationOfCopy(context, copy->self(), sendAudioDest_,
                                                 [copy](IObjectDoc* requester, IObjectDoc* resolved, int32_t mode) {
                                                     return copy->applyResolvedSend(requester, resolved, mode);
                                                 });
    if (!deferred) {
        // Only a copy made here is released; a target handed in stays with the caller, though it
        // has already taken over the module and arrangements.
        if (target == nullptr) copy->release();
        return nullptr;
    }
    copy->setBypassMask(getBypassMask());
    copyDestinationReference(resolver_, copy->resolver_, 0, sendAudioDest_);
    return copy->self();
}

bool EffectModuleDoc::isEqual(IObjectDoc* other) {
    EffectModuleDoc* effect = docOfClass<EffectModuleDoc, IEffectModuleDoc>(other);
    return effect != nullptr && isEqualModule(*effect) && outputArrangement_ == effect->outputArrangement_ &&
           inputArrangement_ == effect->inputArrangement_ && getBypassMask() == effect->getBypassMask();
}

} // namespace Sonvar
