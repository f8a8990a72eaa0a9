/*
 * Keeps a linear history of state snapshots, with the one for the present state held outside both
 * lists. Inserting a command normally moves the former current one to the undo list and drops the
 * redo list. Undo and redo execute the neighbouring snapshot and pass the current one to the
 * opposite list, while a dirty counter follows the steps.
 */
#include "quarvilib/params/undo/ZCUndoManager.h"

namespace qrQuarviV12_6_0_140::Undo {

void ZCUndoManager::InsertCommand(Command* cmd, EInsertToStackType how) {
    if (cmd == nullptr) return;
    std::unique_ptr<Command> incoming(cmd);
    incoming->SetEvents(m_PendingEvents);
    m_PendingEvents.clear();
    if (m_pCurrentCommand != nullptr) {
        if (how != eInsertNew) {
            if (incoming->IsSameType(m_pCurrentCommand.get()) && m_RedoList.empty())
                m_pCurrentCommand.reset();
            else
                AddUndo(std::move(m_pCurrentCommand));
        } else {
            if (*incoming == *m_pCurrentCommand) return;
            AddUndo(std::move(m_pCurrentCommand));
        }
    }
    m_pCurrentCommand = std::move(incoming);
    // Has to come after AddUndo, which reads the redo list to tell whether steps had been undone.
    ClearRedoList();
}

void ZCUndoManager::AddUndo(std::unique_ptr<Command> command) {
    // Taken before keepUndo changes the size. With 1 undo and 2 redo entries the counter becomes
    // 5; undoing the 2 entries then held leaves 3, not zero.
    const std::size_t undoBefore = m_UndoList.size();
    keepUndo(std::move(command));
    // A change after undos can never be undone back to the saved state.
    if (!m_RedoList.empty())
        m_DirtyCounter = int64_t(undoBefore + m_RedoList.size() + 2);
    else
        ++m_DirtyCounter;
}

void ZCUndoManager::keepUndo(std::unique_ptr<Command> command) {
    if (m_UndoLevel == 0) return;
    if (m_UndoList.size() >= m_UndoLevel) m_UndoList.pop_front();
    m_UndoList.push_back(std::move(command));
}

std::unique_ptr<Command> ZCUndoManager::takeNewest(CommandList& list) {
    std::unique_ptr<Command> newest = std::move(list.back());
    list.pop_back();
    return newest;
}

void ZCUndoManager::Undo() {
    if (!CanUndo()) return;
    --m_DirtyCounter;
    std::unique_ptr<Command> previous = takeNewest(m_UndoList);
    (void)previous->Execute();
    if (m_pCurrentCommand != nullptr) m_RedoList.push_back(std::move(m_pCurrentCommand));
    m_pCurrentCommand = std::move(previous);
}

void ZCUndoManager::Redo() {
    if (!CanRedo()) return;
    ++m_DirtyCounter;
    std::unique_ptr<Command> next = takeNewest(m_RedoList);
    (void)next->Execute();
    // AddUndo would be wrong here: the counter has already moved, and remaining redo entries would
    // make it overwrite the count.
    if (m_pCurrentCommand != nullptr) keepUndo(std::move(m_pCurrentCommand));
    m_pCurrentCommand = std::move(next);
}

ZCFixedString<255> ZCUndoManager::GetUndoCommandName(std::size_t n) const {
    if (n >= m_UndoList.size()) return {};
    if (n + 1 == m_UndoList.size()) return GetLastUndoCommandName();
    // A snapshot carries the name of the change that led to it, hence the shift by one. With A, B,
    // C in the list and D current, indexes 0, 1, 2 give the names of B, C, D.
    return m_UndoList[n + 1]->GetName();
}

ZCFixedString<255> ZCUndoManager::GetLastUndoCommandName() const {
    return m_pCurrentCommand != nullptr ? m_pCurrentCommand->GetName() : ZCFixedString<255>{};
}

ZCFixedString<255> ZCUndoManager::GetRedoCommandName(std::size_t n) const {
    return n < m_RedoList.size() ? m_RedoList[n]->GetName() : ZCFixedString<255>{};
}

void ZCUndoManager::addEvent(const char* name) {
    if (name != nullptr) m_PendingEvents.insert(ZCFixedString<63>(name));
}

void ZCUndoManager::Clear() {
    m_pCurrentCommand.reset();
    ClearUndoList();
    ClearRedoList();
}

} // namespace qrQuarviV12_6_0_140::Undo
