#pragma once

#include "View/Inspector/InspectorInserts.h"

namespace tonaro {

/** The insert slots of one track in a panel that pops up beside its mixer strip: the
    inspector's inserts section, never folded, faded in and out instead. Threads as the inserts
    section's (InspectorInserts). */
class MixerInsertsView : public InspectorInserts {
public:
    /** Seconds of the fade in and out. */
    static constexpr float kFadeSeconds = 0.2f;

    explicit MixerInsertsView(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    MixerInsertsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** Showing updates, then fades in; hiding fades out and hides at the end. */
    void setVisible(bool visible) override;
    /** The panel stays open whatever the flag. */
    void setExtended(bool extended) override;
};

} // namespace tonaro
