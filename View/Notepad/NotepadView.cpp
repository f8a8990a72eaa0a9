#include "View/Notepad/NotepadView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

NotepadView::NotepadView() : NotepadView(Pixwell::sharedInstance()) {}

NotepadView::NotepadView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    toggleObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "toggleNotepad", nullptr, [this](const platform::Notification&) { setVisible(!visible()); });
}

} // namespace tonaro
