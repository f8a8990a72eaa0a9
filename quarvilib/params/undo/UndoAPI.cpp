/*
 * Turns calls on an opaque handle into calls on the undo manager behind it. Commands go through
 * OnManager, which checks the handle and turns a failure into an error code, while plain questions
 * go through AskManager, which answers a neutral value for a null handle. Name lookups by index
 * share GetCommandName, which checks the range first. The handle is the only state, so a caller
 * creates a manager, passes its handle to the other calls and disposes of it last.
 */
#include "quarvilib/params/undo/UndoAPI.h"

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/params/undo/ZCUndoManager.h"

namespace qrQuarviV12_6_0_140::Undo::API {

namespace {

/** eMemNullPointer without a manager, else 0 after `action` (eMemNewFailed when it runs out
    of memory). */
template <typename Action> int OnManager(ZTUndoManagerType* handle, Action action) {
    if (handle == nullptr) return eMemNullPointer;
    // The action's own result is dropped: whatever the manager method returns, a call that ends
    // without an exception yields eNoErr.
    return CatchErrorCodes([&] {
        action(*handle);
        return int(eNoErr);
    });
}

/** The manager's answer, or `neutral` without one. */
template <typename Result, typename Query> Result AskManager(ZTUndoManagerType* handle, Result neutral, Query query) {
    // Result is deduced from `neutral`, so callers write the type out, as in std::size_t(0). A
    // false or zero answer does not tell an empty manager from a null handle.
    return handle != nullptr ? Result(query(*handle)) : neutral;
}

// The member pointer selects the undo or the redo list, and `size` must be the size of that same
// list. With 3 entries, n = 2 is the last one accepted and n = 3 gives eMemAddressSpaceError.
int GetCommandName(ZTUndoManagerType* handle, std::size_t n, std::size_t size, ZCFixedString<255>& out,
                   ZCFixedString<255> (ZCUndoManagerAbs::*name)(std::size_t) const) {
    if (handle == nullptr) return eMemNullPointer;
    if (n >= size) return eMemAddressSpaceError;
    out = (handle->*name)(n);
    return eNoErr;
}

} // namespace

int CreateDefaultUndoManager(ZTUndoManagerType*& out) {
    return CatchErrorCodes([&] {
        // The assignment happens only once construction has succeeded, so `out` keeps its old
        // value on failure.
        out = new ZCUndoManager();
        return int(eNoErr);
    });
}

int DisposeUndoManager(ZTUndoManagerType*& handle) {
    const int result = OnManager(handle, [](ZTUndoManagerType& manager) { delete &manager; });
    // The handle is taken by reference and cleared even after an error, so disposing of it a
    // second time deletes nothing and returns eMemNullPointer.
    handle = nullptr;
    return result;
}

int SetUndoLevel(ZTUndoManagerType* handle, uint16_t level) {
    return OnManager(handle, [level](ZTUndoManagerType& manager) { manager.setUndoLevel(level); });
}

int GetUndoLevel(ZTUndoManagerType* handle, uint16_t& out) {
    out = 1;
    return OnManager(handle, [&out](ZTUndoManagerType& manager) { out = manager.getUndoLevel(); });
}

bool CanUndo(ZTUndoManagerType* handle) {
    return AskManager(handle, false, [](ZTUndoManagerType& manager) { return manager.CanUndo(); });
}

bool CanRedo(ZTUndoManagerType* handle) {
    return AskManager(handle, false, [](ZTUndoManagerType& manager) { return manager.CanRedo(); });
}

std::size_t GetUndoStackSize(ZTUndoManagerType* handle) {
    return AskManager(handle, std::size_t(0), [](ZTUndoManagerType& manager) { return manager.GetUndoStackSize(); });
}

std::size_t GetRedoStackSize(ZTUndoManagerType* handle) {
    return AskManager(handle, std::size_t(0), [](ZTUndoManagerType& manager) { return manager.GetRedoStackSize(); });
}

int GetUndoCommandName(ZTUndoManagerType* handle, std::size_t n, ZCFixedString<255>& out) {
    // GetUndoStackSize answers 0 for a null handle, but GetCommandName tests the handle before the
    // range, so the caller still gets eMemNullPointer.
    return GetCommandName(handle, n, GetUndoStackSize(handle), out, &ZCUndoManagerAbs::GetUndoCommandName);
}

int GetRedoCommandName(ZTUndoManagerType* handle, std::size_t n, ZCFixedString<255>& out) {
    return GetCommandName(handle, n, GetRedoStackSize(handle), out, &ZCUndoManagerAbs::GetRedoCommandName);
}

int GetLastUndoCommandName(ZTUndoManagerType* handle, ZCFixedString<255>& out) {
    return OnManager(handle, [&out](ZTUndoManagerType& manager) { out = manager.GetLastUndoCommandName(); });
}

int AddUndoEvent(ZTUndoManagerType* handle, const ZCFixedString<63>& name) {
    return OnManager(handle, [&name](ZTUndoManagerType& manager) { manager.addEvent(name); });
}

int ClearUndoEvents(ZTUndoManagerType* handle) {
    return OnManager(handle, [](ZTUndoManagerType& manager) { manager.clearEvents(); });
}

uint32_t GetNumEvents(ZTUndoManagerType* handle) {
    return AskManager(handle, uint32_t(0), [](ZTUndoManagerType& manager) { return manager.getNumPendingEvents(); });
}

bool IsDirty(ZTUndoManagerType* handle) {
    return AskManager(handle, false, [](ZTUndoManagerType& manager) { return manager.IsDirty(); });
}

int SetClean(ZTUndoManagerType* handle) {
    return OnManager(handle, [](ZTUndoManagerType& manager) { manager.SetClean(); });
}

int ExecuteUndo(ZTUndoManagerType* handle) {
    return OnManager(handle, [](ZTUndoManagerType& manager) { manager.Undo(); });
}

int ExecuteRedo(ZTUndoManagerType* handle) {
    return OnManager(handle, [](ZTUndoManagerType& manager) { manager.Redo(); });
}

int InsertCommand(ZTUndoManagerType* handle, ZTUndoCommandType* command, EInsertToStackType how) {
    // Capturing by reference works because the action runs before OnManager returns. With a null
    // manager the action never runs and the command is left untouched.
    return OnManager(handle, [&](ZTUndoManagerType& manager) { manager.InsertCommand(command, how); });
}

bool IsPresetCommand(ZTUndoManagerType* handle) {
    return AskManager(handle, false, [](ZTUndoManagerType& manager) {
        const ZCFixedString<255> name = manager.GetLastUndoCommandName();
        // The text is searched for anywhere in the name, since a preset's name follows the prefix
        // and a name made of events can hold other words before it.
        return name.find(kUndoCommandName_LoadPreset.c_str()) != ZCFixedStringBase::npos ||
               name.find(kUndoCommandName_InitialSettings.c_str()) != ZCFixedStringBase::npos;
    });
}

void ClearUndoManager(ZTUndoManagerType* handle) {
    if (handle != nullptr) handle->Clear();
}

} // namespace qrQuarviV12_6_0_140::Undo::API
