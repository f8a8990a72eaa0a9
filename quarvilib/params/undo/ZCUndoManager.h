#pragma once
// The undo history of one plug-in GUI: the snapshot of the current state apart from the older
// (undo) and newer (redo) snapshots, with a step limit and a dirty counter.
#include <cstdint>
#include <deque>
#include <memory>

#include "quarvilib/params/undo/ZCUndoManagerAbs.h"

namespace qrQuarviV12_6_0_140::Undo {

/** Owns every command it holds. Takes no lock: its owner's calls must not overlap. */
class ZCUndoManager final : public ZCUndoManagerAbs {
public:
    using CommandList = std::deque<std::unique_ptr<Command>>;

    ZCUndoManager() = default;
    ~ZCUndoManager() override = default;

    /** A null cmd is ignored. */
    void InsertCommand(Command* cmd, EInsertToStackType how) override;
    void Undo() override;
    void Redo() override;
    bool CanUndo() const override { return !m_UndoList.empty(); }
    bool CanRedo() const override { return !m_RedoList.empty(); }
    std::size_t GetUndoStackSize() const override { return m_UndoList.size(); }
    /** Index 0 names the first change after the oldest snapshot, the last one the change that
        produced the current state; empty out of range. */
    ZCFixedString<255> GetUndoCommandName(std::size_t n) const override;
    ZCFixedString<255> GetLastUndoCommandName() const override;
    std::size_t GetRedoStackSize() const override { return m_RedoList.size(); }
    /** Index 0 is the step furthest away, the last the next to redo; empty out of range. */
    ZCFixedString<255> GetRedoCommandName(std::size_t n) const override;
    /** A lower level shrinks the list one step per later push. */
    void setUndoLevel(uint16_t level) override { m_UndoLevel = level; }
    uint16_t getUndoLevel() const override { return m_UndoLevel; }
    void addEvent(const ZCFixedString<63>& name) override { m_PendingEvents.insert(name); }
    /** Cut at 63 characters; null adds nothing. */
    void addEvent(const char* name) override;
    void clearEvents() override { m_PendingEvents.clear(); }
    uint32_t getNumPendingEvents() const override { return uint32_t(m_PendingEvents.size()); }
    bool IsDirty() const override { return m_DirtyCounter != 0; }
    void SetClean() override { m_DirtyCounter = 0; }
    /** Discards every command; level, counter and pending events stay. */
    void Clear() override;

    /** Keeps the older snapshot within the level and counts the change. */
    void AddUndo(std::unique_ptr<Command> command);
    void AddRedo(std::unique_ptr<Command> command) { m_RedoList.push_back(std::move(command)); }
    void ClearUndoList() { ClearCommandList(m_UndoList); }
    void ClearRedoList() { ClearCommandList(m_RedoList); }
    static void ClearCommandList(CommandList& list) { list.clear(); }

    int64_t GetDirtyCounter() const { return m_DirtyCounter; }
    const Command* GetCurrentCommand() const { return m_pCurrentCommand.get(); }

private:
    /** Appends within the level, dropping the oldest when full; at level 0 the command goes. */
    void keepUndo(std::unique_ptr<Command> command);
    static std::unique_ptr<Command> takeNewest(CommandList& list);

    CommandList m_UndoList; // oldest first
    CommandList m_RedoList; // the next to redo last
    uint16_t m_UndoLevel = 1;
    int64_t m_DirtyCounter = 0;
    std::unique_ptr<Command> m_pCurrentCommand;
    EventSet m_PendingEvents;
};

} // namespace qrQuarviV12_6_0_140::Undo
