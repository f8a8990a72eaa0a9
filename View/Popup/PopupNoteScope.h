#pragma once

#include <atomic>

namespace tonaro {

/** Which notes a note-editing tool popup changes, and when: at once with every control
    change or on demand, all the notes of its regions or only their selected ones. Set by
    the tool bar on its queue, read where the popup applies. */
class PopupNoteScope {
public:
    bool applyImmediately() const { return applyImmediately_.load(); }
    void setApplyImmediately(bool v) { applyImmediately_.store(v); }
    bool applyToSelectedNotes() const { return applyToSelectedNotes_.load(); }
    void setApplyToSelectedNotes(bool v) { applyToSelectedNotes_.store(v); }

protected:
    ~PopupNoteScope() = default;

private:
    std::atomic<bool> applyImmediately_{true};
    std::atomic<bool> applyToSelectedNotes_{false};
};

} // namespace tonaro
