#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace tonaro {

class EditRefusalWhileRebuilding;
class PopupView;

/** What the inspector sections and the mixer's strips ask of the app beyond the model
    services: saving with an undo step, showing a popup, the transport's state. The shared
    project, popup controller and sequencer by default; tests give their own. */
struct SectionActions {
    /** Saves the project in the background with an undo step of `undoType`. */
    std::function<void(int32_t undoType, uint16_t trackNumber)> save;
    /** Saves the project in the background without an undo step of its own. */
    std::function<void()> saveInBackground;
    std::function<void(std::shared_ptr<PopupView> popup, bool onTop)> showPopup;
    std::function<bool()> playing;
    std::function<bool()> recording;
    /** Whether the song is being rebuilt; the shared project's rebuilds when empty. */
    std::function<bool()> rebuilding;

    static SectionActions shared();
    /** Any thread (as `showPopup` allows): tells the user (in front of the popups shown) and
        answers true while the song is being rebuilt; the sections and strips ask it before an
        edit they save. */
    bool refusedWhileRebuilding() const;
    /** Any thread: the refusal refusedWhileRebuilding() asks, for a gesture to keep asking. */
    EditRefusalWhileRebuilding editRefusal() const;
};

} // namespace tonaro
