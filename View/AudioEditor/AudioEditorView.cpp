#include "View/AudioEditor/AudioEditorView.h"

#include "Model/Project/AudioUndoManager.h"
#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

AudioEditorView::AudioEditorView() : AudioEditorView(Pixwell::sharedInstance()) {}

AudioUndoManager& AudioEditorView::undoManager() const {
    return AudioUndoManager::sharedInstance();
}

} // namespace tonaro
