#include "View/Instr/SonimoView.h"

namespace tonaro {

SonimoView::SonimoView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) : InstrPanelView(pixwell, parent, z) {
    addFillingBackground("sonimo_bg");
}

} // namespace tonaro
