#pragma once

#include "View/Inspector/InspectorSectionTemplate.h"

namespace tonaro {

/** The "Notepad" section: the selected track's text notes in a text area; the header marker
    shows while the track has notes, and a tap on the area asks the app to open the notepad
    editor ("toggleNotepad"). Threads: the main thread's, as every view's (ViewTemplate). */
class InspectorNotepad final : public InspectorSectionTemplate {
public:
    static constexpr float kHintAlpha = 0.5f;

    explicit InspectorNotepad(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorNotepad(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorNotepad() override;

    void setFrame(const platform::CGRect& frame) override;
    /** The marker always; the text only while open and visible. */
    void update() override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* bgFrame() const { return bgFrame_; }
    PWLabel* textLabel() const { return textLabel_; }

private:
    PWNode* bgFrame_ = nullptr;
    PWLabel* textLabel_ = nullptr;
    platform::ObserverToken notesObserver_;
};

} // namespace tonaro
