#pragma once

#include "View/Trovary/TrovaryPanel.h"

namespace tonaro {

/** The media browser's mixdown panel. Smallest form: the panel's board titled "Mixdown",
    shown by the "Create Mixdown" row and by "openMixdown"; its format choice and the render
    controls come later. */
class MixdownView final : public TrovaryPanel {
public:
    MixdownView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
        : TrovaryPanel(pixwell, parent, z, "Mixdown", "popup_icon_mixdown") {}
};

} // namespace tonaro
