#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class PopupController;
class PopupView;
class PWButton;
class PWLabel;
class PWNode;
class PWTouch;

/** Where a panel's actions go: the popups to report to and the queue of long work. */
struct TrovaryPanelServices {
    PopupController* popups = nullptr; // the shared controller when null
    /** Runs a task on the global default-priority queue when empty. */
    std::function<void(std::function<void()>)> runInBackground;
};

/** What the media browser's import, mixdown and share panels share: a dimmed cover over
    the browser's list, a board with a title and an icon, a fade in and out, buttons hit
    when a touch begins and ends on them, and a tap that begins outside the board closing
    the panel. Touches and the view's changes on the main thread; long actions on the global
    queue, which show and hide the panel through the main thread. */
class TrovaryPanel : public ViewTemplate {
public:
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr uint16_t kBtnOff = 0, kBtnOn = 1, kBtnDisabled = 2;

    using Services = TrovaryPanelServices;
    /** Layout table entries of a panel. */
    struct Layout {
        uint32_t widthEntry = 0;      // size: the board's width (and smallest height when minHeightEntry is 0)
        uint32_t minHeightEntry = 0;  // size: the board's smallest height; 0 for that of widthEntry
        uint32_t offsetEntry = 0;     // point: the board's shift from the centre; 0 for none
        uint32_t iconEntry = 0;       // size and point of the icon
        bool titleBesideIcon = true;  // the title centred in the popup board's width, beside the icon
    };

    /** A root group at depth `z` of `parent` (the scene-graph root without one), hidden. */
    TrovaryPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const std::string& title, const std::string& icon,
                 Layout layout, Services services = {});

    /** A change fades the panel in or out. */
    void setVisible(bool visible) override;
    /** Lays the cover over the frame and places the board in it. */
    void setFrame(const platform::CGRect& frame) override;
    /** The panel's own content. */
    virtual void update() {}

    void touchBegan(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNodeGroup* groupPopup() const { return groupPopup_; }
    PWLabel* titleLabel() const { return titleLabel_; }
    PWNode* icon() const { return icon_; }

protected:
    /** Before a showing's update. */
    virtual void willShow() {}
    /** Height that the content adds to the board beyond its button row (a text). */
    virtual double contentHeight() const { return 0; }
    /** Places the content on a board of w x h. */
    virtual void layoutContent(double /*w*/, double /*h*/) {}
    /** A touch that ended; true when a control took it. */
    virtual bool controlTouched(const PWTouch& /*touch*/) { return false; }
    /** An outside tap may close the panel. */
    virtual bool closesOnOutsideTouch() const { return true; }

    /** A small-font label on the board: centred, multiline with automatic breaks. */
    PWLabel* addTextLabel(uint32_t color, bool trimming);
    /** The laid-out height of the label's text; a line of the small font before the first layout. */
    static double heightOfText(const PWLabel& label);
    /** A bottom-style button with an icon and a text on the board. */
    PWButton* addBottomButton(uint16_t z, const std::string& icon, const std::string& text);
    /** Visible, not disabled, and both the touch's start and end on it (the label's text too). */
    static bool isHit(PWButton* button, const PWTouch& touch, bool includingText = false);
    /** Lays the board out again with the frame it has. */
    void relayout();

    PopupController& popups() const;
    void runInBackground(std::function<void()> task) const;
    /** A message with an OK button. */
    std::shared_ptr<PopupView> showMessage(const std::string& title, const std::string& text, const std::string& icon,
                                           bool onTop) const;

    /** The pattern with its "%@", "%i", "%lu" and "%.0f" replaced, in turn, by `values`. */
    static std::string formatText(const std::string& pattern, const std::vector<std::string>& values);
    /** The message of that name in the string table, filled as formatText() does. */
    static std::string localized(const std::string& pattern, const std::vector<std::string>& values = {});

    PWNode* bg() const { return bg_; }
    const Layout& layout() const { return layout_; }

private:
    Layout layout_;
    Services services_;
    PWNode* screenCover_ = nullptr; // nodes owned by their groups
    PWNodeGroup* groupPopup_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* icon_ = nullptr;
    PWLabel* titleLabel_ = nullptr;
};

} // namespace tonaro
