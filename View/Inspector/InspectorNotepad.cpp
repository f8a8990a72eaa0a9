/*
 * Lays a text label over a coloured frame and keeps it in step with the selected track's notes. A
 * "trackTextNotesChanged" notice leads to update(), which reads the track under the section lock,
 * sets the header marker and, if the section is open and visible, the text. Taps go the other way:
 * touchEnded() folds the section or posts a notice, and does not edit the notes itself. Both nodes
 * live in the content group, so setFrame() places them in that group's coordinates.
 */
#include "View/Inspector/InspectorNotepad.h"

#include <cmath>

#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {

constexpr uint32_t kNotepadSectionEntry = 201;
constexpr uint8_t kNotepadTopLeft = 6;
constexpr uint32_t kNotepadFrameColor = 0x2D363A, kNotepadTextColor = 0xCCCCCC;
constexpr float kNotepadLineHeight = 0.9f;
constexpr uint8_t kNotepadLineLimit = 10;

} // namespace

InspectorNotepad::InspectorNotepad(PWNodeGroup* parent, uint16_t z)
    : InspectorNotepad(Pixwell::sharedInstance(), parent, z) {}

InspectorNotepad::InspectorNotepad(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : InspectorSectionTemplate(pixwell, parent, z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    setContentHeight(gc.getSize(kNotepadSectionEntry).height - std::rint(headerHeight() * 0.5));
    headerLabel()->setText(platform::L("Notepad"));
    setHeaderIcon("icon_notepad");
    bgFrame_ = groupContent()->addNodeWithBlankTextureAtZ(2);
    bgFrame_->setAutoSetSize(false);
    bgFrame_->setAlignment(kNotepadTopLeft);
    bgFrame_->setColor(PWColor::colorWithHex(kNotepadFrameColor));
    textLabel_ = groupContent()->addLabelAtZ(3, gc.fontSmall());
    textLabel_->setAlignment(kNotepadTopLeft);
    textLabel_->setTextAlignment(PWLabel::kLeft);
    textLabel_->setTrimming(true);
    textLabel_->setTrimVertically(true);
    textLabel_->setLineHeightFactor(kNotepadLineHeight);
    textLabel_->setAutoLineBreaks(true);
    textLabel_->setAutoLineBreakLimit(kNotepadLineLimit);
    textLabel_->setMultiline(true);
    textLabel_->setColor(PWColor::colorWithHex(kNotepadTextColor));
    notesObserver_ = platform::NotificationCenter::defaultCenter().observeOnMain(
        "trackTextNotesChanged", nullptr, [this](const platform::Notification&) { update(); });
}

InspectorNotepad::~InspectorNotepad() {
    // The notice's block holds a bare pointer to this section, so observing ends before any part
    // of it is torn down.
    notesObserver_.reset();
}

void InspectorNotepad::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    InspectorSectionTemplate::setFrame(frame);
    // With w = 200 and h = 100 the frame is 190 by 95 with its top left at (5, 98), and the label
    // starts at (9.75, 95.625).
    const double h = std::rint(contentHeight() - headerHeight() * 0.5);
    const double w = groupContent()->size().width;
    const platform::CGSize area{0.95 * w, 0.95 * h};
    bgFrame_->setSize(area);
    bgFrame_->setPosition({0.025 * w, 0.98 * h});
    textLabel_->setSize({0.95 * area.width, 0.95 * area.height});
    textLabel_->setPosition(
        {bgFrame_->position().x + 0.025 * area.width, bgFrame_->position().y - 0.025 * area.height});
}

void InspectorNotepad::update() {
    std::lock_guard guard(sectionLock());
    const auto t = track();
    const std::string notes = t ? t->textNotes() : std::string();
    // Set before the early return, so a folded section still shows whether there are notes; no
    // track counts as no notes.
    headerCoverRight()->setVisible(!notes.empty());
    if (!extended() || !visible()) return;
    textLabel_->setText(notes.empty() ? platform::L("Tap to add notes...") : notes);
    textLabel_->setAlpha(notes.empty() ? kHintAlpha : 1.0f);
}

void InspectorNotepad::touchEnded(const PWTouch& touch) {
    if (!touch.movedAmplyX() && !touch.movedAmplyY()) {
        const auto [p, q] = localPoints(touch);
        if (headerContains(p, q)) {
            setExtended(!extended());
        } else if (extended()) {
            // The touch is in section coordinates but the frame is in the content group's, so the
            // group's origin is taken off first.
            const platform::CGPoint o = groupContent()->frame().origin;
            if (platform::CGRectContainsPoint(bgFrame_->frame(), {p.x - o.x, p.y - o.y}))
                platform::post("toggleNotepad");
        }
    }
    // Runs after a drag too, which otherwise does nothing here.
    removeTouchId(touch.touchId());
}

} // namespace tonaro
