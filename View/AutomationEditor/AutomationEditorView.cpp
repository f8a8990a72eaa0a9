#include "View/AutomationEditor/AutomationEditorView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

AutomationEditorView::AutomationEditorView() : AutomationEditorView(Pixwell::sharedInstance()) {}

} // namespace tonaro
