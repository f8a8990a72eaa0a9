#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "View/Popup/PopupView.h"
#include "View/Popup/ToolPopupServices.h"

namespace tonaro {

class AudioRegion;
class PWFont;
class PWNodeTemplate;
class PWPulldown;
class PWTextureManager;
class RegionTemplate;
class TrackTemplate;

/** The base of the bars' tool popups: a panel of nodes under a bar button, laid out from
    the layout table, its hit tests in the root group's coordinates, and the services the
    popup changes. */
class PopupToolView : public PopupView {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    /** Time-stretch algorithm codes; the lists show them in the order Mobile, Efficient, Pro. */
    static constexpr int32_t kAlgorithmPro = 0;
    static constexpr int32_t kAlgorithmCount = 3;

    /** Pull-down item for an algorithm 0..2 (item i stands for algorithm 2 - i). */
    static uint16_t itemOfAlgorithm(int32_t algorithm) { return uint16_t(kAlgorithmCount - 1 - algorithm); }
    static int32_t algorithmOfItem(int16_t item) { return kAlgorithmCount - 1 - item; }
    static bool isAlgorithm(int32_t algorithm) { return algorithm >= 0 && algorithm < kAlgorithmCount; }

    /** The regions the popup changes (held until it lets them go); only plain audio
        regions are changed. */
    RegionList regions() const;
    virtual void setRegions(RegionList regions);

protected:
    PopupToolView(Pixwell& pixwell, ToolPopupServices services);

    const ToolPopupServices& services() const { return services_; }
    PWTextureManager& textures() const;

    // Building

    /** A label on the panel: one line, untrimmed, character spacing of the screen scale. */
    PWLabel* addPanelLabel(uint16_t z, const std::shared_ptr<PWFont>& font, uint32_t color, uint8_t anchor,
                           int32_t textAlignment);
    /** A node on the panel with one texture per display state. */
    PWNode* addStateNode(uint16_t z, const std::vector<std::string>& textureNames, uint8_t anchor);
    /** The algorithm list with the popups' pull-down look, items "Mobile", "Efficient", "Pro". */
    PWPulldown* addAlgorithmPulldown(uint16_t z, uint8_t anchor);
    /** The panel's own pointer shown at (w / 2, h) + offset; title and message hidden. */
    void showArrowOnly(platform::CGPoint offset);
    /** The shared handle of a label the panel owns (sliders keep their value label). */
    std::shared_ptr<PWLabel> sharedPanelLabel(PWLabel* label) const;

    // Hit tests (points relative to the root group)

    /** A panel node's frame in the root group's coordinates. */
    platform::CGRect frameOnRoot(PWNodeTemplate* node) const;
    platform::CGRect frameOnRoot(const platform::CGRect& panelFrame) const;
    /** A root point relative to the panel. */
    platform::CGPoint toPanel(platform::CGPoint point) const;
    static bool contains(const platform::CGRect& rect, platform::CGPoint point);
    /** Both points lie on the visible node. */
    bool hitBoth(PWNodeTemplate* node, platform::CGPoint end, platform::CGPoint start) const;

    // Regions

    /** The region when it is a plain audio region (not a subclass), else nullptr. */
    static AudioRegion* plainAudio(const std::shared_ptr<RegionTemplate>& region);
    /** Each track rebuilds its events without a notice. */
    static void rebuildEvents(const std::set<std::shared_ptr<TrackTemplate>>& tracks);

private:
    ToolPopupServices services_;
    mutable std::mutex regionsLock_;
    RegionList regions_; // guarded by regionsLock_
};

} // namespace tonaro
