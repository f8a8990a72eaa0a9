#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "View/Instr/InstrPanelView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWNode;
class PWNodeGroup;
class PWNodeTemplate;
class SNInterAppNode;

/** The instrument panel of a MIDI track that plays another app's inter-app instrument: the
    app's icon beside this app's own frame, three arrows that pulse while the connection is
    being made, a tap on the icon opens the app, and a menu bar with the instrument-browser and
    close buttons. Main thread, as every view's: its connection notices reach it there
    (observeOnMain); its pictures load on the render thread (setVisibleLoadingPictures). */
class InterAppInstrView final : public InstrPanelView {
public:
    static constexpr uint16_t kDefaultZ = 1;
    /** Alpha of the app icon while its instrument is not connected. */
    static constexpr float kDisconnectedAlpha = 0.3f;

    InterAppInstrView();
    /** Its group at depth `z` of `parent` (the scene root for none), created hidden. */
    explicit InterAppInstrView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = kDefaultZ);
    ~InterAppInstrView() override;

    /** Shown: the pictures' textures load after the frame, then the panel shows and sizes them
        on the main thread; hidden on the main thread, they unload after the next frame. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** The selected MIDI track's icon and connection state. */
    void update() override;
    void toggleInstrBrowser();
    void closeInstrBrowser();
    void showConnectingIndicator();
    void hideConnectingIndicator();
    void appIconTouched();
    void touchEnded(const PWTouch& touch) override;

    // Parts (tests)
    PWNode& btnBrowser() const { return *btnBrowser_; }
    PWNode& btnClose() const { return *btnClose_; }
    PWNode& appIcon() const { return *appIcon_; }
    PWNode& arrow(size_t i) const { return *arrow_[i]; }
    PWNodeGroup& groupMenu() const { return *groupMenu_; }
    PWNodeGroup& groupGui() const { return *groupGui_; }

private:
    static constexpr size_t kArrows = 3;

    void buildNodes();
    void observeNotices();
    void interAppConnecting(const platform::Notification& n);
    void interAppConnectingEnded(const platform::Notification& n);
    /** The notice names the selected track's instrument node. */
    bool isSelectedInstrNode(const platform::Notification& n) const;
    std::shared_ptr<SNInterAppNode> selectedInstrNode() const;
    /** Render thread: the pictures loaded only while shown. */
    void loadPictures(bool load);
    void sizePictures();
    float connectedAlpha() const;

    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* leftDivider_ = nullptr;
    PWNode* btnBrowser_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* logo_ = nullptr;
    PWNode* appIconBg_ = nullptr;
    PWNode* appIconBgCover_ = nullptr;
    PWNode* appIcon_ = nullptr;
    PWNode* tonaroIcon_ = nullptr;
    std::array<PWNode*, kArrows> arrow_{};
    std::vector<platform::ObserverToken> observers_;
    std::atomic<bool> requestedVisible_{false};
};

} // namespace tonaro
