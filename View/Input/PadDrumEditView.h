#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "View/Input/PadEditStep.h"

namespace tonaro {

class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;

/** The pad view's drum editor: a scrolling list of the instrument's keys, each named by its key
    and the sample on it, with the pad's key selected; a tap gives the pad the row's key and
    previews it. Closing stores an undo step for the pad layout. Touches and the scroll bar's
    per-frame step (GuiController::frameStep) run on the main thread; a row tap's selection runs
    there too, at the main loop's next turn. */
class PadDrumEditView : public ViewTemplate {
public:
    static constexpr int32_t kPreviewSource = 7;
    static constexpr double kPreviewSeconds = 1.0;
    static constexpr uint8_t kPreviewVelocity = 100;
    static constexpr int32_t kPadLayoutUndo = 44;
    /** The key range without an instrument. */
    static constexpr uint8_t kLowestKey = 24, kHighestKey = 109;

    /** In `group` (the scene-graph root when null) at `z`; hidden with alpha 0. */
    PadDrumEditView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);

    /** Showing rebuilds the list and fades in; hiding fades out and stores an undo step. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    uint8_t pad() const { return pad_.load(); }
    /** A changed pad is selected and scrolled to while visible. */
    void setPad(uint8_t pad);
    /** One row per key of the instrument, sorted by text; the pad's key selected. */
    void rebuildSampleList();
    void updateSelectedSample();
    /** Gives the pad the row's key and previews it; the selected row does nothing. */
    void selectSampleListRow(const std::shared_ptr<PWListRow>& row);
    void playPreviewKey(uint8_t key);
    void scrollToSampleListRow(uint32_t row);
    void scrollToSelectedSample();
    /** The list has scrolled since the last scroll bar update. */
    bool isScrolling() const override;
    /** Render thread. */
    void updateScrollbars() override;

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWList* sampleList() const { return sampleList_; }
    PWNode* scrollbarHandle() const { return scrollbarHandle_; }
    PWNodeGroup* groupPopup() const { return groupPopup_; }

private:
    void build(PWNodeGroup* group, uint16_t z);
    void buildList();
    void buildCovers(PWNodeGroup& root);
    void placeCovers(const platform::CGSize& popup);
    void setScrollRange();

    std::atomic<uint8_t> pad_{0};
    PadEditStep step_;
    PWNodeGroup* groupPopup_ = nullptr;
    PWNode* listBg_ = nullptr;
    PWList* sampleList_ = nullptr;
    PWNode* coverTop_ = nullptr;
    PWNode* coverTopLine_ = nullptr;
    PWNode* coverTopShadow_ = nullptr;
    PWNode* coverBottom_ = nullptr;
    PWNode* coverBottomLine_ = nullptr;
    PWNode* coverBottomShadow_ = nullptr;
    PWNode* scrollbarBg_ = nullptr;
    PWNode* scrollbarHandle_ = nullptr;
};

} // namespace tonaro
