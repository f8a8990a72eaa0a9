#pragma once

#include <atomic>

namespace tonaro {

class EditRefusalWhileRebuilding;

/** The refusal of one gesture's song edits (a held button's repeats, a drag's moves, the save
    at its end) while the song is being rebuilt: from the first step that meets a rebuild to the
    gesture's end every step is refused, and the user is told once. The steps that change no
    song (a scroll, a zoom) do not ask. */
class RefusableGesture final {
public:
    /** The thread of the gesture's touches: a new gesture, nothing refused yet. */
    void begin();
    /** The same for a gesture whose edits are all refused when it begins while `refusal` finds
        the song being rebuilt; told at its first edit, if any. */
    void begin(const EditRefusalWhileRebuilding& refusal);
    /** Any thread (each step of the gesture asks on its own): answers true while `refusal`
        finds the song being rebuilt and from then on until the next begin; tells the user
        through it the first time. */
    bool refused(const EditRefusalWhileRebuilding& refusal);
    /** Any thread: the gesture's edits are refused; nothing asked, nothing told. */
    bool wasRefused() const { return refused_.load(); }

private:
    std::atomic<bool> refused_{false};
    std::atomic<bool> told_{false};
};

} // namespace tonaro
