/*
 * Puts a plug-in controller behind the engine's module controller and keeps two sets of values,
 * the plug-in's and the engine's, in agreement. A value set by the engine goes to the plug-in
 * first and is stored only if accepted; `pullPluginValues` carries values the other way. Messages
 * from the plug-in controller pass through the peer object to `notifyProcessors` and so to each
 * connected processor, while incoming messages go straight to the plug-in. The parameter list is
 * shared between controllers, so its one-time completion in `initialize` happens under the list's
 * lock.
 */
#include "sonvar/effects/InternalKMX3EditWrapper.h"

#include "sonvar/documents/IMultiProcessor.h"

namespace Sonvar {

namespace Kmx = Brimvale::Kmx;

// Peer

Brimvale::tresult InternalKMX3Edit2AlgoPeer::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == Kmx::IConnectionPoint::iid) return answerInterface(static_cast<Kmx::IConnectionPoint*>(this), obj);
    return FObject::findInterface(asked, obj);
}

Brimvale::tresult InternalKMX3Edit2AlgoPeer::notify(Kmx::IMessage* message) {
    return owner_.notifyProcessors(message);
}

// Controller

InternalKMX3EditWrapperBase::InternalKMX3EditWrapperBase(WrappedModuleParameters& parameters)
    : parameters_(parameters), peer_(new InternalKMX3Edit2AlgoPeer(*this)) {}

// The plug-in goes first, so the peer it may still be connected to is alive while it is released.
InternalKMX3EditWrapperBase::~InternalKMX3EditWrapperBase() {
    if (plugin_ != nullptr) plugin_->release();
    plugin_ = nullptr;
    peer_->release();
}

Brimvale::tresult InternalKMX3EditWrapperBase::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == IInternalKMX3Wrapper::iid) return answerInterface(static_cast<IInternalKMX3Wrapper*>(this), obj);
    return ModuleController::findInterface(asked, obj);
}

// The cast selects the connection-point base as the route to FUnknown; no reference is added for
// the caller.
Brimvale::FUnknown* InternalKMX3EditWrapperBase::pluginEditController() {
    return plugin_ != nullptr ? static_cast<Kmx::IConnectionPoint*>(plugin_) : nullptr;
}

Brimvale::tresult InternalKMX3EditWrapperBase::loadPluginState(Brimvale::IBStream* stream) {
    return plugin_ != nullptr ? plugin_->loadState(stream) : kRefused;
}

Brimvale::tresult InternalKMX3EditWrapperBase::initialize(Brimvale::FUnknown* context) {
    if (plugin_ == nullptr) return kRefused;
    {
        // The lock is taken and freed by hand and covers both the plug-in's start and the filling
        // of the shared list. A new early return inside this block would have to unlock first.
        // Only a controller that finds list types pending fills them, from a plug-in that has
        // started successfully.
        Brimvale::Base::Thread::FLock& lock = parameters_.lock();
        lock.lock();
        const Brimvale::tresult result = plugin_->initialize(context);
        if (result == Brimvale::kResultOk && parameters_.hasPendingListTypes())
            parameters_.fillListTypes(plugin_->valueList());
        lock.unlock();
        if (result != Brimvale::kResultOk) return result;
    }
    if (const Brimvale::tresult result = ModuleController::initialize(context); result != Brimvale::kResultOk)
        return result;
    // Comes last because it writes through the base, which has to be initialised by then.
    pullPluginValues();
    return Brimvale::kResultOk;
}

Brimvale::tresult InternalKMX3EditWrapperBase::terminate() {
    if (plugin_ == nullptr) return kRefused;
    // If the plug-in refuses, the base is left running.
    if (const Brimvale::tresult result = plugin_->terminate(); result != Brimvale::kResultOk) return result;
    return ModuleController::terminate();
}

// Reaches the plug-in only; the engine's values are not refreshed by this call but by
// `pullPluginValues`, which `pluginQuery` runs.
Brimvale::tresult InternalKMX3EditWrapperBase::loadState(Brimvale::IBStream* stream) {
    return plugin_ != nullptr ? plugin_->loadState(stream) : kRefused;
}

Brimvale::tresult InternalKMX3EditWrapperBase::saveState(Brimvale::IBStream* stream) {
    return plugin_ != nullptr ? plugin_->saveState(stream) : kRefused;
}

Brimvale::tresult InternalKMX3EditWrapperBase::describeParameter(int32_t index, Kmx::ParameterInfo& info) {
    // Served from the shared list, so it works without a plug-in controller.
    if (index < 0 || index >= parameters_.count()) return kRefused;
    return parameters_.entries()[index].describeParameter(info) ? Brimvale::kResultOk : kRefused;
}

Brimvale::tresult InternalKMX3EditWrapperBase::setEditHandler(Kmx::IEditHandler* handler) {
    if (plugin_ == nullptr) return kRefused;
    // A refusal here leaves the base with its previous handler, so the two do not drift apart.
    if (const Brimvale::tresult result = plugin_->setEditHandler(handler); result != Brimvale::kResultOk) return result;
    return ModuleController::setEditHandler(handler);
}

void* InternalKMX3EditWrapperBase::createView(const char* name) {
    return plugin_ != nullptr ? plugin_->createView(name) : nullptr;
}

Brimvale::tresult InternalKMX3EditWrapperBase::setNormalizedValueAt(int32_t id, uint32_t flags, double value) {
    // "Enable" skips the plug-in and works without one. For other ids the plug-in gets the
    // converted value, while the base stores the engine's own; a refused value is not stored at
    // all.
    if (isForwardedParameter(id)) {
        if (plugin_ == nullptr) return kRefused;
        const Brimvale::tresult result = plugin_->setNormalizedValue(Kmx::ParamId(id), toPluginValue(id, value));
        if (result != Brimvale::kResultOk) return result;
    }
    return ModuleController::setNormalizedValueAt(id, flags, value);
}

Brimvale::tresult InternalKMX3EditWrapperBase::connect(Kmx::IConnectionPoint* other) {
    void* found = nullptr;
    if (plugin_ != nullptr && other != nullptr &&
        other->findInterface(IInternalKMX3Wrapper::iid, &found) == Brimvale::kResultOk && found != nullptr) {
        auto* processor = static_cast<IInternalKMX3Wrapper*>(found);
        void* point = nullptr;
        if (Brimvale::FUnknown* peer = processor->pluginPeerInterface())
            if (peer->findInterface(Kmx::IConnectionPoint::iid, &point) != Brimvale::kResultOk) point = nullptr;
        // Linked to the peer and not to the processor, so that one plug-in controller can send to
        // several processors through `notifyProcessors`.
        plugin_->connect(peer_);
        if (point != nullptr) {
            peer_->connect(static_cast<Kmx::IConnectionPoint*>(point));
            static_cast<Kmx::IConnectionPoint*>(point)->release();
        }
        processor->release();
    }
    return ModuleController::connect(other);
}

Brimvale::tresult InternalKMX3EditWrapperBase::disconnect(Kmx::IConnectionPoint* other) {
    void* found = nullptr;
    if (plugin_ != nullptr && other != nullptr &&
        other->findInterface(IInternalKMX3Wrapper::iid, &found) == Brimvale::kResultOk && found != nullptr) {
        // Undoes `connect` in reverse order. Here `found` only proves that the other side is a
        // wrapper, and its reference is given back at once.
        peer_->disconnect(nullptr);
        plugin_->disconnect(peer_);
        static_cast<IInternalKMX3Wrapper*>(found)->release();
    }
    return ModuleController::disconnect(other);
}

Brimvale::tresult InternalKMX3EditWrapperBase::notify(Kmx::IMessage* message) {
    return plugin_ != nullptr ? plugin_->notify(message) : kRefused;
}

int32_t InternalKMX3EditWrapperBase::pullPluginValues() {
    if (plugin_ == nullptr) return kRefused;
    const int32_t count = parameters_.count();
    for (int32_t i = 0; i < count; ++i) {
        const ParameterDef& entry = parameters_.entries()[i];
        // "Enable" has no counterpart in the plug-in, and data-valued entries are left out as
        // well; the owner is still notified for these, as for every entry.
        if (entry.id != kEnableId && (entry.flags & ParameterDef::kDataValued) == 0) {
            const double value = toEngineValue(entry.id, plugin_->normalizedValue(Kmx::ParamId(entry.id)));
            // The base's setter is named explicitly: the override would send the value just read
            // back to the plug-in. Equal values are not written again.
            if (value != normalizedValueAt(entry.id, 0)) ModuleController::setNormalizedValueAt(entry.id, 0, value);
        }
        if (IMultiProcessor* owner = getOwner()) owner->notifyParameterChanged(entry.id, 0);
    }
    return Brimvale::kResultOk;
}

// A failing processor does not stop the others: results 0, -1, 0 reach all three and answer -1.
// With no processor connected the answer is success.
Brimvale::tresult InternalKMX3EditWrapperBase::notifyProcessors(Kmx::IMessage* message) {
    Brimvale::tresult last = Brimvale::kResultOk;
    for (int32_t i = 0; i < peerCount(); ++i)
        if (const Brimvale::tresult result = peerAt(i)->notify(message); result != Brimvale::kResultOk) last = result;
    return last;
}

} // namespace Sonvar
