/*
 * Carries commands from a sender to a list of receivers through pairs of virtual methods, one on
 * the listener and one on the broadcaster. A broadcast method hands a pointer to the matching
 * listener method, plus its arguments, to one private template that walks the list. Calls are made
 * at once and nothing is queued, so a listener hears only what is broadcast after it was added.
 * The list holds raw pointers, so a listener must stay alive as long as broadcasts can reach it.
 */
#pragma once
// The toolbar command protocol: a toolbar button broadcasts its command to its listeners (the
// GUI), which run it.
#include <cstdint>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedStringBase.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace qrQuarviV12_6_0_140 {

/** Runs the toolbar's commands; every default does nothing. */
class ZCSystemBarListener {
public:
    using MenuPoint = ZCPoint2D<short>;

    virtual ~ZCSystemBarListener() = default;
    virtual void System_ExecuteAbout() {}
    virtual void System_ExecuteCopy() {}
    virtual void System_ExecuteHelp(MenuPoint where) { (void)where; }
    virtual void System_ExecutePresetMenu(MenuPoint where) { (void)where; }
    virtual void System_ExecuteLoadPreset(MenuPoint where) { (void)where; }
    virtual void System_ExecuteSavePreset(MenuPoint where) { (void)where; }
    virtual void System_ExecuteNextPrevPreset(bool next) { (void)next; }
    virtual void System_ExecuteSideChainActive(bool active) { (void)active; }
    virtual void System_ExecutePluginSpecific(const ZCFixedStringBase& command) { (void)command; }
    virtual void System_ExecuteUndo(unsigned short steps) { (void)steps; }
    virtual void System_ExecuteRedo(unsigned short steps) { (void)steps; }
    virtual void System_ExecuteSwitch() {}
    virtual void System_ExecuteRenameSetup() {}
    virtual void System_ExecuteReset() {}
    virtual void System_ExecuteOpenHtmlView(int view, MenuPoint where) {
        (void)view;
        (void)where;
    }
    // The broadcaster passes the pointer through without copying the text, so a listener that
    // needs the name after the call should keep its own copy.
    virtual void System_ExecuteSkinChange(const char* skin) { (void)skin; }
};

/** Listeners in registration order, not owned. Each broadcast calls the listener operation of
    the same name on every listener with the same arguments; next and previous preset are two
    broadcasts of one listener operation. */
class ZCSystemBarBroadcaster {
public:
    using MenuPoint = ZCSystemBarListener::MenuPoint;

    virtual ~ZCSystemBarBroadcaster() = default;
    // Null is dropped here because the broadcast loop dereferences entries without a test.
    // Duplicates are kept: a listener added twice is called twice per broadcast.
    void AddListener(ZCSystemBarListener* listener) {
        if (listener != nullptr) fListeners.push_back(listener);
    }
    // Refers to the live list, so a later AddListener shows up in it and may invalidate iterators
    // held by the caller.
    const std::vector<ZCSystemBarListener*>& GetListeners() const { return fListeners; }

    virtual void Broadcast_ExecuteAbout() { each(&ZCSystemBarListener::System_ExecuteAbout); }
    virtual void Broadcast_ExecuteCopy() { each(&ZCSystemBarListener::System_ExecuteCopy); }
    virtual void Broadcast_ExecuteHelp(MenuPoint where) { each(&ZCSystemBarListener::System_ExecuteHelp, where); }
    virtual void Broadcast_ExecutePresetMenu(MenuPoint where) {
        each(&ZCSystemBarListener::System_ExecutePresetMenu, where);
    }
    virtual void Broadcast_ExecuteLoadPreset(MenuPoint where) {
        each(&ZCSystemBarListener::System_ExecuteLoadPreset, where);
    }
    virtual void Broadcast_ExecuteSavePreset(MenuPoint where) {
        each(&ZCSystemBarListener::System_ExecuteSavePreset, where);
    }
    // The direction travels as the flag: true means next and false means previous.
    virtual void Broadcast_ExecuteNextPreset() { each(&ZCSystemBarListener::System_ExecuteNextPrevPreset, true); }
    virtual void Broadcast_ExecutePrevPreset() { each(&ZCSystemBarListener::System_ExecuteNextPrevPreset, false); }
    virtual void Broadcast_ExecutePluginSpecific(const ZCFixedStringBase& command) {
        each(&ZCSystemBarListener::System_ExecutePluginSpecific, command);
    }
    // The step count is not checked here, so 0 is broadcast like any other number.
    virtual void Broadcast_ExecuteUndo(unsigned short steps) { each(&ZCSystemBarListener::System_ExecuteUndo, steps); }
    virtual void Broadcast_ExecuteRedo(unsigned short steps) { each(&ZCSystemBarListener::System_ExecuteRedo, steps); }
    virtual void Broadcast_ExecuteSideChainActive(bool active) {
        each(&ZCSystemBarListener::System_ExecuteSideChainActive, active);
    }
    virtual void Broadcast_ExecuteSwitch() { each(&ZCSystemBarListener::System_ExecuteSwitch); }
    virtual void Broadcast_ExecuteRenameSetup() { each(&ZCSystemBarListener::System_ExecuteRenameSetup); }
    virtual void Broadcast_ExecuteReset() { each(&ZCSystemBarListener::System_ExecuteReset); }
    virtual void Broadcast_ExecuteOpenHtmlView(int view, MenuPoint where) {
        each(&ZCSystemBarListener::System_ExecuteOpenHtmlView, view, where);
    }
    virtual void Broadcast_ExecuteSkinChange(const char* skin) {
        each(&ZCSystemBarListener::System_ExecuteSkinChange, skin);
    }

private:
    // Args are taken by const reference and not forwarded, so one listener cannot use up a value
    // that the next one needs. An operation must not add a listener to this same broadcaster,
    // since growing the vector would invalidate the running loop.
    template <typename Operation, typename... Args> void each(Operation operation, const Args&... args) {
        for (ZCSystemBarListener* listener : fListeners) (listener->*operation)(args...);
    }

    // Copying a broadcaster copies these pointers, so the copy reaches the same listeners.
    std::vector<ZCSystemBarListener*> fListeners;
};

} // namespace qrQuarviV12_6_0_140
