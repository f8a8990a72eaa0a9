#include "View/Instr/SynthelleView.h"

namespace tonaro {

SynthelleView::SynthelleView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InstrPanelView(pixwell, parent, z) {
    addFillingBackground("synthelle_bg");
}

} // namespace tonaro
