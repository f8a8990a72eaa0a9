#pragma once

#include "View/Instr/InstrPanelView.h"

namespace tonaro {

/** The instrument rack's panel of the app's sample-based instruments (and of a track
    without instrument). Smallest form: its background in the rack's frame; the controls
    come later. */
class SonimoView final : public InstrPanelView {
public:
    explicit SonimoView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    void setFrame(const platform::CGRect& frame) override { setFrameFillingBackground(frame); }
    void setVisible(bool visible) override { setVisibleLoadingBackground(visible); }
};

} // namespace tonaro
