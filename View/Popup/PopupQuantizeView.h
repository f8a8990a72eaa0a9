#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "Model/Project/QuantParams.h"
#include "View/Popup/PopupNoteScope.h"
#include "View/Popup/PopupToolView.h"
#include "platform/Geometry.h"

namespace tonaro {

class Project;
class PWLabel;
class PWNode;
class PWPulldown;
class PWSlider;

/** The settings popup of MIDI quantization: the grid (17 straight, dotted and triplet values),
    note ends, swing and auto-quantize. Every change is stored in the project's record at once;
    the record is applied to the regions at once or on demand (the tool bar's quantize button).
    Placed under the tool bar's quantize-edit button. Touches reach it on the main thread; the
    tool bar reads and applies from its own queues. */
class PopupQuantizeView final : public PopupToolView, public PopupNoteScope {
public:
    struct GridItem {
        const char* name;
        uint8_t grid;   // note value as a divisor of a whole note
        uint8_t tuplet; // 1 straight, 2 dotted, 3 triplet
    };
    static constexpr size_t kGridItemCount = 17;
    static const std::array<GridItem, kGridItemCount>& gridItems();
    /** The pull-down item that shows a record's grid and tuplet. */
    static uint16_t gridItemIndex(uint8_t grid, uint8_t tuplet);

    explicit PopupQuantizeView(Project& project);
    PopupQuantizeView(Project& project, Pixwell& pixwell);

    /** Under the tool bar, pointing at the button whose centre is at `x`. */
    void setX(double x);
    void setVisible(bool visible) override;
    /** Only shows or hides the buttons; nothing moves. */
    void autoLayout() override;

    // The record

    /** The working record from the project's (all zero without a song), shown. */
    void updateQuantizationFromProject();
    /** Shows the working record in the controls. */
    void update();
    /** The name of the shown grid ("1/16", "1/8T" ...), read from the project first. */
    std::string getGridString();
    bool getAutoQuantize();
    QuantParams quantization() const;
    /** Stores the record and quantizes the regions (only their selected notes when asked,
        counted from the song's start; else all notes, from each region's start), then
        recalculates the song. Saves nothing. */
    void apply();

    // Controls (points in board-group coordinates)

    void gridPulldownTouched(platform::CGPoint point);
    void endsButtonTouched();
    void autoQButtonTouched();
    void swingSliderTouchedAt(platform::CGPoint point);
    void closePulldowns();

    /** Closes without running the cancel block; what was stored stays. */
    void cancelBtnTouched() override;
    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    /** The tool bar's quantize button in screen pixels: an outside tap on it quantizes. */
    void setQuantBtnRect(const platform::CGRect& rect);
    platform::CGRect quantBtnRect() const;

    PWPulldown* gridPulldown() const { return gridPulldown_; }
    PWNode* endsBtn() const { return endsBtn_; }
    PWNode* autoQBtn() const { return autoQBtn_; }
    PWSlider* swingSlider() const { return swingSlider_; }
    PWLabel* swingValueLabel() const { return swingValueLabel_; }

private:
    void build();
    void buildGridPulldown();
    /** Hands a copy of the working record to the project. */
    void storeRecord();
    template <typename Edit>
    QuantParams editRecord(Edit edit);

    Project& project_;
    mutable std::mutex recordLock_;
    QuantParams quantization_{};            // guarded by recordLock_
    platform::CGRect quantBtnRect_{};       // guarded by recordLock_

    PWLabel* autoQLabel_ = nullptr; // nodes owned by the board group
    PWNode* autoQBtn_ = nullptr;
    PWLabel* gridTitleLabel_ = nullptr;
    PWPulldown* gridPulldown_ = nullptr;
    PWLabel* endsTitleLabel_ = nullptr;
    PWNode* endsBtn_ = nullptr;
    PWLabel* swingTitleLabel_ = nullptr;
    PWLabel* swingValueLabel_ = nullptr;
    PWSlider* swingSlider_ = nullptr;
};

} // namespace tonaro
