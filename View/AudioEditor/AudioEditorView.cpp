#include "View/AudioEditor/AudioEditorView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

AudioEditorView::AudioEditorView() : AudioEditorView(Pixwell::sharedInstance()) {}

} // namespace tonaro
