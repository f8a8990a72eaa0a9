#include "View/MidiEditor/MidiEditorView.h"

#include "Model/Project/MidiRegion.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

MidiEditorView::MidiEditorView() : MidiEditorView(Pixwell::sharedInstance()) {}

void MidiEditorView::setDrawMode(bool on) {
    if (on == drawMode_) return;
    drawMode_ = on;
    platform::NotificationCenter::defaultCenter().post("midiEditorModeChanged");
}

void MidiEditorView::eraseSelectionAnimated(bool /*animated*/) {
    if (region_) region_->deleteSelectedNotes();
}

} // namespace tonaro
