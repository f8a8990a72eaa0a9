#pragma once

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

/** The project's notepad. Minimal form: opens and closes on "toggleNotepad"; no text yet. */
class NotepadView : public ViewTemplate {
public:
    NotepadView();
    explicit NotepadView(Pixwell& pixwell);

private:
    platform::ObserverToken toggleObserver_;
};

} // namespace tonaro
