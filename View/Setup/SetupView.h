#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace platform {
class View;
}

namespace tonaro {

class GuiConstants;
class PopupController;
class PWLabel;
class PWList;
class PWNode;
class SetupTileView;
class Sonnery;
class WifiServer;

/** The settings screen: slides up over the arrange view with a title bar, a list of seven pages
    on the left and the tiles of the selected page in a grid of two columns. Each tile shows and
    changes one setting; the view refreshes the visible page on the setting notices. The route
    button of the Bluetooth / AirPlay tile is a platform view over the scene, placed and shown
    on the main queue without waiting for it. Touches and notices reach it on the main thread
    (ViewTemplate). */
class SetupView final : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 15;
    static constexpr int kPageCount = 7;
    static constexpr size_t kTilesPerPage = 8;
    static constexpr int kAudioPage = 2;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr float kShowExponent = 0.1f, kHideExponent = 0.9f;
    static constexpr double kRouteButtonDelaySeconds = 0.2;

    // Layout entries
    static constexpr uint32_t kHeightEntry = 1100;
    static constexpr uint32_t kTitleBarEntry = 1101;
    static constexpr uint32_t kTitleIconEntry = 1102;
    static constexpr uint32_t kTitleLabelEntry = 1103;
    static constexpr uint32_t kPageListEntry = 1105;
    static constexpr uint32_t kIconColumnEntry = 1107;
    static constexpr uint32_t kTextColumnEntry = 1108;
    static constexpr uint32_t kIconEntry = 1109;
    static constexpr uint32_t kTextEntry = 1110;
    static constexpr uint32_t kCloseEntry = 32;
    static constexpr uint32_t kOutputButtonEntry = 65;

    /** What the pages change; null members are the shared ones. */
    struct Services {
        Sonnery* sonnery = nullptr;
        PopupController* popups = nullptr;
        /** Taken at the first switch of the WiFi Server tile. */
        WifiServer* server = nullptr;
    };

    SetupView();
    SetupView(Pixwell& pixwell, Services services);
    ~SetupView() override;

    void setFrame(const platform::CGRect& frame) override;
    void setVisible(bool visible) override;
    void toggle();
    /** While visible: every tile of the selected page refreshes. */
    void update();
    void closePulldowns();
    void pageListTouched(int page);
    /** Main queue, never waited for. */
    void autoShowVolumeViewWithDelay(bool delay);
    /** A running server stops; then update. */
    void stopServer();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Tile actions
    void sampleRatePulldownTouched(SetupTileView& tile);
    void bitDepthPulldownTouched(SetupTileView& tile);
    void bgColorPulldownTouched(SetupTileView& tile);
    void audiobusPulldownTouched(SetupTileView& tile);
    void polyphonyPulldownTouched(SetupTileView& tile);
    void latencyPulldownTouched(SetupTileView& tile);
    void bgAudioBtnTouched();
    void noteColorPulldownTouched(SetupTileView& tile);
    void precountPulldownTouched(SetupTileView& tile);
    void metronomeOutputBtnTouched(SetupTileView& tile);
    void flacPulldownTouched(SetupTileView& tile);
    void m4aBitratePulldownTouched(SetupTileView& tile);

    // Parts, for tests and screenshots

    int selectedPage() const { return selectedPage_; }
    const std::vector<std::unique_ptr<SetupTileView>>& tiles(int page) const { return pageTiles_.at(size_t(page)); }
    /** The tile of a page with that title; null when there is none. */
    SetupTileView* tile(int page, const std::string& title) const;
    PWNodeGroup* pageGroup(int page) const { return pageGroups_.at(size_t(page)); }
    PWList* pageList() const { return pageList_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNodeGroup* groupLeft() const { return groupLeft_; }
    SetupTileView* airPlayTile() const { return airPlayTile_; }
    /** The route button (main queue). */
    const std::shared_ptr<platform::View>& volumeView() const { return volumeView_; }
    WifiServer* server() const { return server_; }

private:
    const GuiConstants& gc() const;
    Sonnery& sonnery() const;
    PopupController& popups() const;
    void build();
    void initPageList();
    /** A tile of the page, built in its group and kept in its list. */
    SetupTileView& addTile(int page, uint16_t z, const std::string& title);
    void buildProjectPage();
    void buildArrangerPage();
    void buildAudioPage();
    void buildMidiPage();
    void buildKeysPage();
    void buildMetronomePage();
    void buildMixdownPage();
    void fillPagesWithEmptyTiles();
    void layoutPages(double height, double titleHeight, double listWidth);
    void placeVolumeView();
    void observe();
    /** Shows a popup with a title, text and icon; OK only. */
    void showMessage(const std::string& title, const std::string& text, const std::string& icon, bool onTop);
    /** The touch with its positions made local to the selected page's group. */
    void offerToTiles(const PWTouch& touch, int phase);
    platform::CGPoint local(platform::CGPoint p) const;
    /** Stops playback and every voice at once. */
    void stopAllSound();
    WifiServer& wifiServer();

    Services services_;
    std::array<PWNodeGroup*, kPageCount> pageGroups_{};
    std::array<std::vector<std::unique_ptr<SetupTileView>>, kPageCount> pageTiles_;
    int selectedPage_ = 0;
    int32_t deviceType_ = 0;
    SetupTileView* airPlayTile_ = nullptr;
    WifiServer* server_ = nullptr;
    std::shared_ptr<platform::View> volumeView_;
    PWNode* bg_ = nullptr;
    PWNode* topBg_ = nullptr;
    PWNode* setupTitleIcon_ = nullptr;
    PWLabel* setupTitleLabel_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupLeft_ = nullptr;
    PWNode* leftBg_ = nullptr;
    PWList* pageList_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
