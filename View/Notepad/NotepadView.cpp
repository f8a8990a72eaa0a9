/*
 * Runs a notes panel that slides away at the bottom edge and keeps three copies of the text in
 * step: the track's notes, the platform text view and the label drawn on the board. update()
 * carries text from the track to the other two, while the text view's delegate calls carry typing
 * back through updateTrackTextNotes(). Notifications drive showing, hiding, track changes and the
 * keyboard's movements. Text-view work is handed to the main queue in tasks that share ownership
 * of the view. The y axis points up, so a panel at y = 0 rests on the bottom edge and one at minus
 * its height is just out of sight.
 */
#include "View/Notepad/NotepadView.h"

#include <algorithm>
#include <cmath>

#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackTemplate.h"
#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/MainQueueWork.h"
#include "View/Inspector/RenderPause.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

constexpr uint32_t kBoardColor = 0x2F3840;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0x00000000;
// The four corners fit a 3 by 3 grid numbered row by row from the bottom left.
constexpr uint8_t kAnchorBottomLeft = 0, kAnchorBottomRight = 2, kAnchorTopLeft = 6, kAnchorTopRight = 8;
constexpr double kTextInset = 8;

const GuiConstants& gc() {
    return GuiConstants::sharedInstance();
}

/** The layout's font whose size is nearest to `pixels`, so the board draws the notes about as
    large as the text view shows them. */
std::shared_ptr<PWFont> nearestFont(float pixels) {
    const GuiConstants& L = gc();
    std::shared_ptr<PWFont> best;
    // Missing fonts are skipped, and on a tie the earlier one in the list stays: with sizes 14 and
    // 20, a request for 17 gives 14. The result is null if no font exists, so callers that replace
    // a font check it.
    for (const auto& font : {L.fontTiny(), L.fontSmall(), L.fontMedium(), L.fontBig(), L.fontVeryBig(), L.fontHuge()})
        if (font && (!best || std::abs(font->size() - pixels) < std::abs(best->size() - pixels))) best = font;
    return best;
}

// True if the touch both began and ended on the button, so sliding off it cancels the press. The
// button's frame is relative to the menu, hence `shift`; the touch is on screen, hence minus the
// panel's `origin`. With the panel at y = 40 and the menu at 200, a touch at 250 becomes 210 and
// meets a button whose own frame starts at 10.
bool holdsTouch(const PWNode* button, platform::CGPoint origin, const PWTouch& touch, platform::CGPoint shift) {
    platform::CGRect f = const_cast<PWNode*>(button)->frame();
    f.origin.x += shift.x;
    f.origin.y += shift.y;
    const platform::CGPoint p{touch.pos().x - origin.x, touch.pos().y - origin.y};
    const platform::CGPoint s{touch.posStart().x - origin.x, touch.posStart().y - origin.y};
    return platform::CGRectContainsPoint(f, p) && platform::CGRectContainsPoint(f, s);
}

} // namespace

NotepadView::NotepadView() : NotepadView(Pixwell::sharedInstance()) {}

NotepadView::NotepadView(Pixwell& pixwell, SaveAction save) : ViewTemplate(pixwell), save_(std::move(save)) {
    if (!save_) save_ = [] { Project::sharedInstance().saveInBackground(); };
    const GuiConstants& L = gc();
    const double h = L.getSize(kHeightEntry).height;
    createRootGroupAtZ(kDepth);
    PWNodeGroup* root = rootGroup();
    // The zero width differs from the frame set at the end of the constructor, so that setFrame()
    // call does not return early and lays everything out.
    root->setSize({0, h});
    root->setVisible(false);
    shadow_ = root->addNodeAtZ(0, std::string("shadow_bottom"));
    shadow_->setAlignment(kAnchorBottomLeft);
    shadow_->setAutoSetSize(false);
    bg_ = root->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(kAnchorBottomLeft);
    bg_->setAutoSetSize(false);
    bg_->setPosition({0, 0});
    bg_->setColor(PWColor::colorWithHex(kBoardColor));
    bg_->setOpaque(true);
    // The text view's font size is in points and the label's in pixels, so it is multiplied by the
    // screen scale.
    textLabel_ = root->addLabelAtZ(2, nearestFont(kFontSize * pixwell_.screenScale()));
    textLabel_->setAlignment(kAnchorTopLeft);
    textLabel_->setTextAlignment(0);
    textLabel_->setMultiline(true);
    textLabel_->setAutoLineBreaks(true);
    textLabel_->setTrimVertically(true);
    textLabel_->setColor(PWColor::white());
    groupMenu_ = root->addGroupAtZ(3);
    groupMenu_->setAlignment(kAnchorBottomLeft);
    menuBg_ = groupMenu_->addNodeAtZ(1, std::string("menu_bg2"));
    menuBg_->setAlignment(kAnchorBottomLeft);
    menuBg_->setAutoSetSize(false);
    menuBg_->setPosition({0, 0});
    menuBg_->setOpaque(true);
    // Both font buttons share one size entry. Picture 0 is the normal state and picture 1 the one
    // flashed by fontSizeBtnTouched().
    const auto button = [this](const char* name, uint8_t alignment, uint32_t sizeEntry) {
        PWNode* node = groupMenu_->addNodeAtZ(5, std::vector<std::string>{std::string(name) + "_0", std::string(name) + "_1"});
        node->setAlignment(alignment);
        node->setAutoSetSize(false);
        node->setSize(gc().getSize(sizeEntry));
        return node;
    };
    btnFontSmaller_ = button("btn_fontsmaller", kAnchorBottomRight, kFontLargerEntry);
    btnFontLarger_ = button("btn_fontlarger", kAnchorBottomRight, kFontLargerEntry);
    btnClose_ = groupMenu_->addNodeAtZ(5, std::string("btn_close_0"));
    btnClose_->setAlignment(kAnchorTopRight);
    btnClose_->setAutoSetSize(false);
    btnClose_->setSize(L.getSize(kCloseEntry));

    platform::TextView& field = *textfield_;
    field.setDelegate(this);
    // The task holds the text view and not the panel, so it can still run after the panel is gone.
    runOnMainWithoutWaiting([field = textfield_] {
        field->setEditable(true);
        field->setBackgroundColor(kClear);
        field->setOpaque(false);
        field->setTextColor(kWhite);
        field->setFont(kFontName, kFontSize);
        field->setAutocorrection(false);
        field->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
        // Starts hidden; setVisible() fades it in and out with the panel.
        field->setHidden(true);
    });
    // Places the panel directly below the screen's bottom edge.
    setFrame({{0, -h}, {pixwell_.screenSize().width, h}});

    auto& center = platform::NotificationCenter::defaultCenter();
    const auto on = [&](const char* name, std::function<void(const platform::Notification&)> action) {
        observers_.push_back(center.observeOnMain(name, nullptr, std::move(action)));
    };
    on("toggleNotepad", [this](const auto&) { toggle(); });
    on("hideAUViewAndRack", [this](const auto&) { close(); });
    on("trackSelected", [this](const auto&) { trackChanged(); });
    on(platform::ScreenKeyboard::kDidShowNotification,
       [this](const platform::Notification& note) { keyboardWasShown(note.userInfo); });
    on(platform::ScreenKeyboard::kWillHideNotification, [this](const auto&) { keyboardWillBeHidden(); });
}

NotepadView::~NotepadView() {
    // The callbacks capture this, so they are dropped before anything else is taken down.
    observers_.clear();
    textfield_->setDelegate(nullptr); // waits for a delegate call in progress
    // The panel's reference moves into the task, so it is released on the main thread. The
    // delegate is already cleared, so giving up the keyboard here cannot call back into the panel.
    runOnMainWithoutWaiting([field = std::move(textfield_)]() mutable {
        field->resignFirstResponder();
        field.reset();
    });
}

double NotepadView::panelHeight() const {
    return gc().getSize(kHeightEntry).height;
}

std::shared_ptr<TrackTemplate> NotepadView::selectedTrack() {
    return Project::sharedInstance().song().selectedTrack();
}

// Showing

void NotepadView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    if (visible) {
        // Must precede update(), which does nothing while the panel is not visible.
        ViewTemplate::setVisible(true);
        update();
        // Ends a hiding slide that is still running. That slide hides the root when it finishes,
        // so position and visibility are set after it.
        root->finishAnimations();
        root->setPosition({0, 0});
        root->setVisible(true);
        // Needs the final position, as the text view's frame is computed from where the board is
        // on screen.
        updateTextfieldFrame();
        platform::post("updateScreenLayout");
        const std::shared_ptr<TrackTemplate> track = selectedTrack();
        // With nothing to read yet, the keyboard opens at once; existing notes are shown without
        // it.
        const bool noNotes = !track || track->textNotes().empty();
        runOnMainWithoutWaiting([field = textfield_] { field->fadeTo(false, kFadeSeconds); });
        if (noNotes) setKeyboardVisible(true);
        return;
    }
    // Comes before the slide: the end of editing stores the text and returns the panel to y = 0,
    // where the slide starts.
    setKeyboardVisible(false);
    ViewTemplate::setVisible(false);
    root->setVisible(true); // until the slide ends
    root->finishAnimations();
    // Moves down by the panel's full height: one 300 high ends at y = -300.
    PWAnimation slide = PWAnimation::move(float(kSlideSeconds), {0, 0}, {0, -root->size().height});
    slide.setExponent(kHideExponent);
    slide.setHideWhenFinished(true);
    root->addAnimation(slide);
    save_();
    runOnMainWithoutWaiting([field = textfield_] { field->fadeTo(true, kFadeSeconds); });
}

void NotepadView::toggle() {
    setVisible(!visible());
}

void NotepadView::close() {
    if (visible()) setVisible(false);
}

void NotepadView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup* root = rootGroup();
    if (root->frame() == frame) return;
    RenderPause pause(pixwell_.renderThread());
    const GuiConstants& L = gc();
    root->setPosition(frame.origin);
    root->setSize(frame.size);
    const double W = frame.size.width, H = frame.size.height, m = L.getSize(kMenuEntry).height;
    // Overlaps the board by one unit. The board is drawn above the shadow, so no gap shows between
    // them.
    shadow_->setPosition({0, H - 1});
    shadow_->setSize({W, L.getSize(kShadowEntry).height});
    bg_->setSize(frame.size);
    // The menu strip takes the top m of the panel. With H = 300 and m = 40 it starts at 260, and
    // the text label reaches from 252 down to 8, an inset of 8 at both ends.
    groupMenu_->setPosition({0, H - m});
    groupMenu_->setSize({W, m});
    menuBg_->setSize({W, m});
    const platform::CGPoint smaller = L.getPoint(kFontSmallerEntry), larger = L.getPoint(kFontLargerEntry);
    // The button is anchored at its right edge and the entry's x counts from the panel's right
    // side: with W = 1000, an x of -60 puts that edge at 940.
    btnFontSmaller_->setPosition({smaller.x + W, smaller.y});
    btnFontLarger_->setPosition({larger.x + W, larger.y});
    btnClose_->setPosition({W, m});
    textLabel_->setSize({W - 2 * kTextInset, H - m - 2 * kTextInset});
    textLabel_->setPosition({kTextInset, H - m - kTextInset});
    updateTextfieldFrame();
}

void NotepadView::updateTextfieldFrame() {
    platform::CGRect board = bg_->getAbsoluteFrame();
    // The origin is the lower left corner, so reducing the height cuts off the menu strip at the
    // top and keeps the text view clear of the buttons.
    board.size.height -= gc().getSize(kMenuEntry).height;
    const platform::CGRect rect = PWView::convertPixwellToUIRect(board);
    runOnMainWithoutWaiting([field = textfield_, rect] { field->setFrame(rect); });
}

// The notes

void NotepadView::update() {
    // While a project loads, both texts stay as they are.
    if (!visible() || Project::sharedInstance().loading()) return;
    const std::shared_ptr<TrackTemplate> track = selectedTrack();
    // Without a selected track the text is empty, which clears the notes of the track shown
    // before.
    const std::string notes = track ? track->textNotes() : std::string();
    showText(notes);
    runOnMainWithoutWaiting([field = textfield_, notes] { field->setText(notes); });
}

void NotepadView::trackChanged() {
    update();
}

void NotepadView::showText(const std::string& text) {
    textLabel_->setText(text);
}

void NotepadView::updateTrackTextNotes() {
    // Typed while the song is rebuilt, the notes would go with the song being replaced: refused,
    // told once per rebuild and editing, and the field shows the notes kept.
    const EditRefusalWhileRebuilding refusal;
    // Outside a rebuild the gesture starts afresh, so the next rebuild is reported again.
    if (!refusal.rebuildingNow()) typingRefusal_.begin();
    if (typingRefusal_.refused(refusal)) {
        const std::shared_ptr<TrackTemplate> track = selectedTrack();
        const std::string kept = track ? track->textNotes() : std::string();
        showText(kept);
        // Puts the stored notes back over the refused typing, so the view never shows text the
        // track does not hold.
        runOnMainWithoutWaiting([field = textfield_, kept] { field->setText(kept); });
        return;
    }
    const std::string text = textfield_->text();
    showText(text);
    // The track is looked up when the task runs. In a delegate call, on the main thread, that is
    // at once, so the notes are stored before the notice below goes out. Without a track the text
    // is dropped.
    runOnMainWithoutWaiting([text] {
        if (const std::shared_ptr<TrackTemplate> track = selectedTrack()) track->setTextNotes(text);
    });
    platform::post("trackTextNotesChanged");
}

// Keyboard

void NotepadView::setKeyboardVisible(bool visible) {
    runOnMainWithoutWaiting([field = textfield_, open = keyboardIsOpen_, visible] {
        // Set ahead of the text view's own answer, so touchEnded() sees the requested state. The
        // delegate calls set it again when editing really begins or ends.
        open->store(visible);
        if (visible)
            field->becomeFirstResponder();
        else
            field->resignFirstResponder();
    });
}

void NotepadView::keyboardWasShown(const platform::UserInfo& info) {
    if (!visible()) return;
    const GuiConstants& L = gc();
    // The keyboard's height comes in points and the panel is laid out in pixels.
    const double k = info.rectValue(platform::ScreenKeyboard::kEndFrameKey).height * pixwell_.screenScale();
    const double limit = pixwell_.screenSize().height - (L.getSize(kMenuBarEntry).height + L.getSize(kToolBarEntry).height);
    const double h = panelHeight();
    // The panel sits on the keyboard unless its top would pass the limit below the two bars. With
    // a limit of 900 and a panel of 300, a keyboard of 400 gives y = 400, while one of 700 gives y
    // = 600, so it covers the panel's lower 100.
    const double y = h + k > limit ? limit - h : k;
    setFrame({{0, y}, {pixwell_.screenSize().width, h}});
}

void NotepadView::keyboardWillBeHidden() {
    setFrame({{0, 0}, {pixwell_.screenSize().width, panelHeight()}});
}

void NotepadView::fontSizeBtnTouched(bool larger) {
    runOnMainWithoutWaiting([field = textfield_, label = textLabel_, scale = pixwell_.screenScale(), larger] {
        // The text view holds the current size, and each touch moves it one step within the range:
        // 16 becomes 18, while 40 stays 40.
        const float size = std::clamp(field->fontSize() + (larger ? kFontStep : -kFontStep), kMinFontSize, kMaxFontSize);
        field->setFont(kFontName, size);
        // The label can show only the layout's fonts, so several sizes in the text view may share
        // one font on the board.
        if (std::shared_ptr<PWFont> font = nearestFont(size * scale)) label->setFont(std::move(font));
    });
    (larger ? btnFontLarger_ : btnFontSmaller_)->overrideState(1, kButtonFlashSeconds);
}

// Touches

void NotepadView::touchEnded(const PWTouch& touch) {
    const platform::CGPoint origin = rootGroup()->frame().origin, menu = groupMenu_->frame().origin;
    // Closing goes through the notification that the constructor observes, so the button and
    // outside requests both end in toggle().
    if (holdsTouch(btnClose_, origin, touch, menu))
        platform::post("toggleNotepad");
    else if (holdsTouch(btnFontSmaller_, origin, touch, menu))
        fontSizeBtnTouched(false);
    else if (holdsTouch(btnFontLarger_, origin, touch, menu))
        fontSizeBtnTouched(true);
    else if (!touch.movedAmplyX() && !touch.movedAmplyY() && !keyboardIsOpen_->load())
        setKeyboardVisible(true); // a tap on the text edits it, as a touch on the text view itself would
    // Reached from every branch, so no touch stays registered after it has ended.
    removeTouchId(touch.touchId());
}

// The text view's delegate (main thread)

bool NotepadView::textViewShouldBeginEditing(platform::TextView&) {
    // Keeps a hidden panel from taking the keyboard.
    return visible();
}

void NotepadView::textViewDidBeginEditing(platform::TextView&) {
    // A new round of editing may report a refusal again, even within the same rebuild.
    typingRefusal_.begin();
    keyboardIsOpen_->store(true);
}

void NotepadView::textViewDidEndEditing(platform::TextView&) {
    // Stores the final text before the flag and the frame change.
    updateTrackTextNotes();
    keyboardIsOpen_->store(false);
    // The keyboard's own hide notice asks for the same frame; whichever comes second finds it
    // unchanged and does nothing.
    setFrame({{0, 0}, {pixwell_.screenSize().width, panelHeight()}});
}

void NotepadView::textViewDidChange(platform::TextView&) {
    updateTrackTextNotes();
}

} // namespace tonaro
