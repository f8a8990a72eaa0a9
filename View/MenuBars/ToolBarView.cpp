#include "View/MenuBars/ToolBarView.h"

#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
ToolBarView::ToolBarView() : ToolBarView(Pixwell::sharedInstance()) {}

ToolBarView::ToolBarView(Pixwell& pixwell) : PlainBackdropView(pixwell, kDepth, kBackdropColor) {
    const GuiConstants& constants = GuiConstants::sharedInstance();
    const platform::CGSize screen = pixwell.screenSize();
    const double height = kBaseHeight * constants.scaleFactor();
    const double menuHeight = constants.getSize(GuiConstants::kMenuBarHeightEntry).height;
    setFrame({{0, screen.height - menuHeight - height}, {screen.width, height}});
    setVisible(true);
}

} // namespace tonaro
