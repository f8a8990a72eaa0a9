#include "View/MenuBars/MenuBarView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

MenuBarView::MenuBarView() : MenuBarView(Pixwell::sharedInstance()) {}

} // namespace tonaro
