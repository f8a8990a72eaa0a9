#pragma once

#include "View/Common/PlainBackdropView.h"

namespace tonaro {

/** The arrange view: the track list right of the inspector. Minimal form: a plain backdrop; its content comes
 * with its own views. */
class TrackListView : public PlainBackdropView {
public:
    static constexpr uint16_t kDepth = 0;
    static constexpr uint32_t kBackdropColor = 0x3A4247;

    TrackListView();
    explicit TrackListView(Pixwell& pixwell) : PlainBackdropView(pixwell, kDepth, kBackdropColor) {}

    /** Closes the panel for adding a track. */
    virtual void closeAddTrackPanel() {}
};

} // namespace tonaro
