#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/LifeGuard.h"

namespace tonaro {

/** The "Automation" section: one row per automation lane that concerns the selected track (its
    own and its inserts', every send bus's, the master's and the master inserts'), each with a
    power button that enables the lane and a tap that opens the automation editor on it; without
    lanes one dimmed row opens the editor on the track's volume. The header marker's colour
    tells the track's automation mode. Threads: the main thread's (ViewTemplate); a tap's power
    or edit action runs on a global queue. */
class InspectorAutomation final : public InspectorSectionTemplate {
public:
    /** The lanes listed, in order; the four lists have equal length. */
    struct LaneList {
        std::vector<uint32_t> types;
        std::vector<int32_t> targetIds;
        std::vector<std::string> names;
        std::vector<bool> enabledFlags;
    };
    static constexpr uint32_t kVolumeType = 1;
    static constexpr uint32_t kMarkerRead = 0x2B7C55, kMarkerWrite = 0xB73D42, kMarkerOff = 0x42494D;
    static constexpr uint32_t kIconLit = 0xFFFFFF, kIconDim = 0x445555;

    explicit InspectorAutomation(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorAutomation(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorAutomation() override;

    LaneList getVisibleAutomationInfo() const;
    /** Rebuilds the rows and the marker; only while visible. */
    void update() override;
    void setFrame(const platform::CGRect& frame) override;
    /** Global queue. Toggles the lane of a row; nothing on a frozen track or past the list. */
    void powerBtnTouched(uint32_t row);
    /** Global queue. Opens the editor on the row's lane, or on the track's volume past the list. */
    void editBtnTouched(uint32_t row);
    void touchEnded(const PWTouch& touch) override;

    uint32_t slotCount() const { return slotCount_; }
    size_t rowCount() const { return slotBgs_.size(); }
    PWNode* slotBg(size_t i) const { return slotBgs_[i]; }
    PWLabel* nameLabel(size_t i) const { return nameLabels_[i]; }
    PWNode* powerBtn(size_t i) const { return powerBtns_[i]; }
    PWNode* editBtn(size_t i) const { return editBtns_[i]; }

private:
    /** The track number of the section's track; 0 without one. */
    uint16_t trackNumber() const;
    bool trackFrozen() const;
    void makeRow();
    void removeLastRow();
    void showLaneRow(size_t i, const LaneList& lanes, const std::string& prefix);
    void showEmptyRow(bool frozen);
    void updateMarker(int32_t mode);
    void layoutRows(double top);

    uint32_t slotCount_ = 0;
    std::vector<PWNode*> slotBgs_;
    std::vector<PWLabel*> nameLabels_;
    std::vector<PWNode*> powerBtns_;
    std::vector<PWNode*> editBtns_;
    std::array<PWColor, 2> slotColor_;
    platform::ObserverToken changedObserver_, recordedObserver_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
