#pragma once

#include "View/Popup/EditRefusalWhileRebuilding.h"

namespace tonaro {

/** Refuses each change of a gesture (a knob, a slider or a handle dragged) while the song is
    being rebuilt, and tells the user at the gesture's first refused change only. */
class EditRefusalPerGesture final {
public:
    /** Empty functions: those of EditRefusalWhileRebuilding's default. */
    explicit EditRefusalPerGesture(EditRefusalWhileRebuilding::Rebuilding rebuilding = {},
                                   EditRefusalWhileRebuilding::ShowPopup showPopup = {});

    /** The thread of the gesture's touches: answers true while the song is being rebuilt. */
    bool refused();
    /** The gesture was lifted or cancelled: the next one's first refused change is told. */
    void gestureEnded() { told_ = false; }

private:
    EditRefusalWhileRebuilding telling_;
    EditRefusalWhileRebuilding silent_;
    bool told_ = false; // in the current gesture
};

} // namespace tonaro
