#pragma once

#include <cstdint>
#include <string>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class PWLabel;
class PWNode;

/** What the media browser's import, mixdown and share panels share: a dimmed cover over
    the browser's list, a board with a title and an icon in its middle, a fade in and out,
    and a tap that begins outside the board closing the panel. Touches on the touch queue. */
class TrovaryPanel : public ViewTemplate {
public:
    static constexpr float kFadeSeconds = 0.2f;

    /** A root group at depth `z` of `parent` (the scene-graph root without one), hidden. */
    TrovaryPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const std::string& title,
                 const std::string& icon);

    /** A change fades the panel in or out. */
    void setVisible(bool visible) override;
    /** Lays the cover over the frame and centres the board in it. */
    void setFrame(const platform::CGRect& frame) override;
    /** The panel's own content; nothing yet. */
    virtual void update() {}

    void touchBegan(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNodeGroup* groupPopup() const { return groupPopup_; }
    PWLabel* titleLabel() const { return titleLabel_; }

private:
    PWNode* screenCover_ = nullptr; // nodes owned by their groups
    PWNodeGroup* groupPopup_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* icon_ = nullptr;
    PWLabel* titleLabel_ = nullptr;
};

} // namespace tonaro
