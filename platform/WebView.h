#pragma once
// A web view laid over the scene-graph view, without a web engine: it keeps the page it was
// asked to show, asks its navigation policy about every navigation, and on a desktop hands
// the pages it loads to the system browser. Links leave the app through the URL opener.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

/** Hands URLs to the system's programs (`xdg-open`, started without a shell); headless there
    is none. Any thread; never waits for the program. */
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    /** The installed opener; the system's while none is installed. */
    static UrlOpener& shared();
    /** nullptr: the system's again. */
    static void install(UrlOpener* opener);

    /** Runs once, on any thread, when no program showed the URL. */
    using Failed = std::function<void()>;

    /** False when no program could be started for it; `failed` runs then at once, or later,
        on the reaping thread, when the program exits with a failure (no browser to show it). */
    virtual bool open(const std::string& url, Failed failed = nullptr);
};

/** Records the URLs it is asked to open (tests); while not `available` none opens. */
class RecordingUrlOpener final : public UrlOpener {
public:
    bool available = true;

    bool open(const std::string& url, Failed failed = nullptr) override {
        {
            std::lock_guard guard(lock_);
            opened_.push_back(url);
        }
        if (!available && failed) failed();
        return available;
    }
    std::vector<std::string> opened() const {
        std::lock_guard guard(lock_);
        return opened_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> opened_; // guarded by lock_
};

/** What the navigation policy decides. */
enum class NavigationAction { Allow, Cancel };

/** A page view: frame, visibility, the page it shows and the navigation-policy callback.
    Main thread. */
class WebView final {
public:
    using Policy = std::function<NavigationAction(const std::string& url)>;

    WebView() = default;
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    /** Points, y down, in the scene-graph view. */
    CGRect frame() const { return frame_; }
    void setFrame(const CGRect& frame) { frame_ = frame; }
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    /** 0xRRGGBBAA. */
    uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(uint32_t rgba) { backgroundColor_ = rgba; }
    /** Only links are detected in the pages' text. */
    bool detectsLinksOnly() const { return detectsLinksOnly_; }
    void setDetectsLinksOnly(bool only) { detectsLinksOnly_ = only; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool editing() const { return editing_; }
    void setEditing(bool editing) { editing_ = editing; }
    /** Ends editing in the page (the keyboard goes). */
    void endEditing() { editing_ = false; }

    /** Called for every navigation; none allows all. */
    void setNavigationPolicy(Policy policy) { policy_ = std::move(policy); }
    /** Runs, on any thread, when no system browser showed a page that load() handed to it. */
    void setBrowserFailed(UrlOpener::Failed failed) { browserFailed_ = std::move(failed); }

    /** Loads a page the app asks for: the policy decides; an allowed page becomes the
        current one and, on a desktop, opens in the system browser. Answers whether it loaded. */
    bool load(const std::string& url, bool ignoreCache, double timeoutSeconds);
    /** Loads the current page again; false without one. */
    bool reload();
    /** A navigation the page starts (a link followed): the policy decides; an allowed one
        becomes the current page. Answers whether it was allowed. */
    bool navigate(const std::string& url);

    const std::string& currentURL() const { return currentURL_; }
    int loadCount() const { return loadCount_; }
    int reloadCount() const { return reloadCount_; }
    bool lastLoadIgnoredCache() const { return lastLoadIgnoredCache_; }
    double lastTimeoutSeconds() const { return lastTimeoutSeconds_; }

private:
    bool allowed(const std::string& url) const;

    CGRect frame_;
    bool hidden_ = false;
    uint32_t backgroundColor_ = 0xFFFFFFFF;
    bool detectsLinksOnly_ = false;
    bool delaysContentTouches_ = true;
    bool editing_ = false;
    Policy policy_;
    UrlOpener::Failed browserFailed_;
    std::string currentURL_;
    int loadCount_ = 0;
    int reloadCount_ = 0;
    bool lastLoadIgnoredCache_ = false;
    double lastTimeoutSeconds_ = 0;
};

} // namespace platform
