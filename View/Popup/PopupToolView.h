#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
class PWSlider;
class PWTextureManager;
class RegionTemplate;
class Song;
class TrackTemplate;

/** The base of the bars' tool popups: a panel of nodes under a bar button, laid out from the
    layout table, its hit tests in the root group's coordinates, and the services the popup
    changes. Threads: the main thread's, as every popup's (PopupView). */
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

    /** The regions the popup changes (held until it lets them go). */
    RegionList regions() const;
    virtual void setRegions(RegionList regions);

    /** A titled horizontal slider with its value text: the layout entries give the title's
        point, the value's and the slider's points and sizes, and (the entry after the
        slider's) the size of its board. */
    struct SliderRow {
        const char* title; // text key
        uint32_t titleEntry, valueEntry, sliderEntry;
        float min, max;
        uint8_t steps;
        const char* format;
        bool fromZero;     // the progress bar starts at the value 0
        bool handle;       // a visible handle; else only the progress bar
    };
    struct SliderParts {
        PWLabel* title;
        PWLabel* value;
        PWSlider* slider;
    };
    /** What the popups' double taps and quick second taps are measured by. */
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    /** Tests set a clock of their own. */
    void setClock(Clock clock) { clock_ = std::move(clock); }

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
    /** A title: medium font, left-aligned, as wide as the panel, at the entry's point. */
    PWLabel* addTitleLabel(uint16_t z, const char* key, uint32_t entry);
    /** A value text: small font, right-aligned, the entry's frame, "0". */
    PWLabel* addValueLabel(uint16_t z, uint32_t entry);
    /** A pull-down with the popups' look and these items. */
    PWPulldown* addPulldown(uint16_t z, uint8_t anchor, std::vector<std::string> items);
    /** The algorithm list, items "Mobile", "Efficient", "Pro". */
    PWPulldown* addAlgorithmPulldown(uint16_t z, uint8_t anchor);

    /** A titled horizontal slider with its value text. */
    SliderParts addSliderRow(uint16_t z, const SliderRow& row);
    /** The panel's own pointer shown at (w / 2, h) + offset; title and message hidden. */
    void showArrowOnly(platform::CGPoint offset);
    /** The panel's bottom centre at x, its top under the menu bar and most of the tool bar,
        so that its pointer reaches up to a tool-bar button. */
    void placeUnderToolBar(double x);
    std::chrono::steady_clock::time_point now() const { return clock_(); }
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
    /** The point lies on the slider's frame with its handle. */
    bool onSlider(PWSlider* slider, platform::CGPoint point) const;

    // Regions

    /** The region when it is a plain audio region (not a subclass), else nullptr. */
    static AudioRegion* plainAudio(const std::shared_ptr<RegionTemplate>& region);
    /** Runs `edit` on each plain audio region of the list under its lane's lock, under which the
        playback thread reads a region's fields; the lanes of the regions it changed (it answers
        true) join `changedTracks`. Answers whether it changed any. */
    bool editPlainAudioRegions(const Song& song, const std::function<bool(AudioRegion&)>& edit,
                               std::set<std::shared_ptr<TrackTemplate>>& changedTracks) const;
    /** Each track rebuilds its events without a notice. */
    static void rebuildEvents(const std::set<std::shared_ptr<TrackTemplate>>& tracks);

private:
    ToolPopupServices services_;
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
    mutable std::mutex regionsLock_;
    RegionList regions_; // guarded by regionsLock_
};

} // namespace tonaro
