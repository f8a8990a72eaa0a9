#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"
#include "platform/WebView.h"

namespace tonaro {

class PWLabel;
class PWNode;

/** The app's HTML help in a web view laid over the scene below the top bar. Opened and closed
    by "toggleHelp" and "closeHelp"; the web view is made on the first show and kept (with the
    page the user is on) until "unloadHelp". Only the help folder's own pages and their anchors
    load inside; web and mail links go to the system; everything else is refused. The main
    thread owns it (ViewTemplate); its web-view work runs on the main queue: inline there, else
    queued, never waited for. */
class HelpView final : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 19;
    static constexpr uint32_t kBgColor = 0x111D22;
    static constexpr uint32_t kTopInsetEntry = 151;
    static constexpr const char* kStartPage = "View.html";
    static constexpr double kLoadTimeoutSeconds = 60;

    /** The help folder of the shared file manager. */
    HelpView();
    HelpView(Pixwell& pixwell, std::filesystem::path helpFolder);
    ~HelpView() override;

    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    void toggle();
    void close();

    void createHtmlView();
    /** Loads the start page with the app's version. */
    void homeBtnTouched();
    /** Drops the web view; the next show loads the start page afresh. */
    void unload();
    void reload();

    /** Whether a navigation to `url` may load in the view; web and mail links are handed to
        the system and refused here, like every address outside the help folder. */
    platform::NavigationAction decidePolicyForNavigation(const std::string& url) const;

    /** Main queue; null before the first show and after unload. */
    std::shared_ptr<platform::WebView> htmlView() const;
    /** The file URL of the start page with the version query. */
    std::string startPageURL() const;
    PWNode* bg() const { return bg_; }
    /** Says where the pages went: no web engine draws them over the scene. Where no browser
        showed them, it names the start page's file. */
    PWLabel* hintLabel() const { return hint_; }
    const std::filesystem::path& helpFolder() const { return helpFolder_; }

private:
    /** What the main-queue tasks share with the view; they may outlive it. */
    struct WebState {
        std::shared_ptr<platform::WebView> view;
        bool visible = false;
    };

    void showHtmlView();
    void hideHtmlView();
    static platform::NavigationAction policy(const std::filesystem::path& folder, const std::string& url);
    /** Inline on the main thread, else queued there with the state. */
    void onMainQueue(std::function<void(WebState&)> task) const;

    std::filesystem::path helpFolder_;
    PWNode* bg_ = nullptr;
    PWLabel* hint_ = nullptr;
    std::shared_ptr<WebState> web_ = std::make_shared<WebState>(); // main queue
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
