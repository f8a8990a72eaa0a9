#pragma once

#include "View/Instr/InstrPanelView.h"

namespace tonaro {

/** The instrument rack's panel of the built-in synthesizer. Smallest form: its background
    in the rack's frame; the pages and controls come later. */
class SynthelleView final : public InstrPanelView {
public:
    explicit SynthelleView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    void setFrame(const platform::CGRect& frame) override { setFrameFillingBackground(frame); }
    void setVisible(bool visible) override { setVisibleLoadingBackground(visible); }
};

} // namespace tonaro
