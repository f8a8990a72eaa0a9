#pragma once

#include "View/Trovary/TrovaryPanel.h"

namespace tonaro {

/** The media browser's import panel. Smallest form: the panel's board titled "Import",
    shown and hidden by the browser's import button; its sources come later. */
class ImportView final : public TrovaryPanel {
public:
    ImportView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
        : TrovaryPanel(pixwell, parent, z, "Import", "popup_icon_import") {}
};

} // namespace tonaro
