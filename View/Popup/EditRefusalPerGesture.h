#pragma once

#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

/** Refuses each change of a gesture (a knob or a slider dragged) while the song is being
    rebuilt, and tells the user at the gesture's first refused change only. */
class EditRefusalPerGesture final {
public:
    /** Empty functions: those of EditRefusalWhileRebuilding's default. */
    explicit EditRefusalPerGesture(EditRefusalWhileRebuilding::Rebuilding rebuilding = {},
                                   EditRefusalWhileRebuilding::ShowPopup showPopup = {});

    /** The thread of the gesture's touches: answers true while the song is being rebuilt;
        `gestureEnds` for the gesture's last change (lifted or cancelled). */
    bool refused(bool gestureEnds);

private:
    EditRefusalWhileRebuilding telling_;
    EditRefusalWhileRebuilding silent_;
    bool told_ = false; // in the current gesture
};

} // namespace tonaro
