#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/RefusableGesture.h"
#include "platform/NotificationCenter.h"
#include "platform/TextInput.h"

namespace tonaro {

class PWLabel;
class PWNode;
class TrackTemplate;

/** The bottom panel for the selected track's free text notes: a board with a menu strip (two
    font-size buttons and a close button) and a platform text view over the board, whose text
    the board also draws. Every edit is stored into the track at once and announced with
    "trackTextNotesChanged"; hiding saves the project. The panel rises above the on-screen
    keyboard while it is open. The main thread owns it (ViewTemplate); its text-view work runs
    on the main queue: inline there, else queued, never waited for. */
class NotepadView final : public ViewTemplate, private platform::TextViewDelegate {
public:
    static constexpr uint16_t kDepth = 4;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr float kHideExponent = 0.9f;
    static constexpr double kFadeSeconds = 0.2;
    static constexpr double kButtonFlashSeconds = 0.2;
    static constexpr float kFontSize = 16, kFontStep = 2, kMinFontSize = 8, kMaxFontSize = 40;
    static constexpr const char* kFontName = "Helvetica";

    static constexpr uint32_t kHeightEntry = 1123;
    static constexpr uint32_t kMenuEntry = 296;
    static constexpr uint32_t kShadowEntry = 33;
    static constexpr uint32_t kFontSmallerEntry = 747;
    static constexpr uint32_t kFontLargerEntry = 748;
    static constexpr uint32_t kCloseEntry = 32;
    static constexpr uint32_t kMenuBarEntry = 151;
    static constexpr uint32_t kToolBarEntry = 152;

    /** Saves the project without an undo step. */
    using SaveAction = std::function<void()>;

    NotepadView();
    /** Without a save action: the shared project's background save. */
    explicit NotepadView(Pixwell& pixwell, SaveAction save = {});
    ~NotepadView() override;

    void setVisible(bool visible) override;
    void toggle();
    void close();
    void setFrame(const platform::CGRect& frame) override;
    /** While shown and no project loads: the selected track's notes go to the text view. */
    void update();
    void trackChanged();
    void updateTextfieldFrame();
    /** The keyboard's end frame (points) from a "did show" notice. */
    void keyboardWasShown(const platform::UserInfo& info);
    void keyboardWillBeHidden();
    void fontSizeBtnTouched(bool larger);
    void setKeyboardVisible(bool visible);
    /** The text view's text into the selected track, then "trackTextNotesChanged". */
    void updateTrackTextNotes();
    bool keyboardIsOpen() const { return keyboardIsOpen_->load(); }

    void touchEnded(const PWTouch& touch) override;

    /** Scripted input in tests and headless runs (main queue). */
    platform::TextView& textView() const { return *textfield_; }
    PWNode* btnFontSmaller() const { return btnFontSmaller_; }
    PWNode* btnFontLarger() const { return btnFontLarger_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNode* bg() const { return bg_; }
    PWLabel* textLabel() const { return textLabel_; }

private:
    void showText(const std::string& text);
    double panelHeight() const;
    static std::shared_ptr<TrackTemplate> selectedTrack();

    bool textViewShouldBeginEditing(platform::TextView&) override;
    void textViewDidBeginEditing(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    void textViewDidChange(platform::TextView&) override;

    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* btnFontSmaller_ = nullptr;
    PWNode* btnFontLarger_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWLabel* textLabel_ = nullptr;
    std::shared_ptr<platform::TextView> textfield_ = std::make_shared<platform::TextView>();
    /** Shared with queued tasks, which may outlive the panel. */
    std::shared_ptr<std::atomic<bool>> keyboardIsOpen_ = std::make_shared<std::atomic<bool>>(false);
    SaveAction save_;
    RefusableGesture typingRefusal_; // main thread: the changes typed during one rebuild and editing
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
