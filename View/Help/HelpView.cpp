/*
 * Builds the help's background and hint label and keeps a web view over them that shows the start
 * page. Showing the help runs createHtmlView and then showHtmlView; both, like the other web-view
 * work, go through onMainQueue as tasks on the shared WebState. Those tasks hold the state by
 * shared pointer, so a queued one stays valid after the HelpView is gone. Navigations of the web
 * view are judged by policy, which needs just the folder and the URL. Notifications drive
 * toggling, closing, unloading and reloading.
 */
#include "View/Help/HelpView.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/MainQueueWork.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/Screen.h"
#include "platform/WebView.h"

namespace tonaro {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kHintColor = 0x7EA2B9;
constexpr const char* kFileScheme = "file://";
constexpr const char* kSystemSchemes[] = {"http://", "https://", "mailto:"};
constexpr const char* kOpenHint = "The help pages open in the web browser.";
/** Posted, with the help view as its object, when no browser showed its pages. */
constexpr const char* kNotOpenedNotice = "helpPagesNotOpened";
/** Lines of the hint: the failure's text and the page's path. */
constexpr double kHintLines = 3;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/** The path of a file URL without its query and fragment, percent escapes decoded; none for
    a malformed escape or an encoded NUL. */
std::optional<fs::path> pathOfFileURL(const std::string& url) {
    // The prefix is cut by its length, so a scheme in capitals, which policy accepts through its
    // lower-cased copy, works too. The caller must have checked the scheme: substr throws on a
    // shorter text.
    std::string rest = url.substr(std::string(kFileScheme).size());
    if (!startsWith(rest, "/")) return std::nullopt; // a host name: not a local file
    // The cut comes before the decoding: a '?' or '#' written as %3F or %23 belongs to the file
    // name and must not end the path. "/a%20b.html?version=2" gives "/a b.html".
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string decoded;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            decoded += rest[i];
            continue;
        }
        // In "/a%4" the '%' is at 2 and the size is 4, so 2 + 2 >= 4 refuses the cut-off escape
        // before rest[i + 2] is read.
        if (i + 2 >= rest.size()) return std::nullopt;
        const int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        decoded += char(hi * 16 + lo);
        i += 2;
    }
    return fs::path(decoded);
}

/** Whether `path`, with its links and dot segments resolved, lies inside `folder`. */
bool isInside(const fs::path& folder, const fs::path& path) {
    // weakly_canonical also takes paths whose last parts do not exist, so a missing page is judged
    // by its place. The comparison goes part by part: with the root /app/help, /app/help2/x.html
    // fails at "help2", where a plain text prefix would have matched. A path that cannot be
    // resolved counts as outside.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec || root.empty()) return false;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return false;
    auto r = root.begin(), p = resolved.begin();
    for (; r != root.end(); ++r, ++p)
        if (p == resolved.end() || *p != *r) return false;
    // Something must be left after the root's parts, so the folder itself does not count as
    // inside.
    return p != resolved.end();
}

/** Letters, digits and "-._~/" stand; every other byte is escaped. */
std::string fileURLOf(const fs::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = kFileScheme;
    // The unsigned type keeps bytes above 127 positive, as isalnum and the hex lookup need. A
    // space, 0x20, becomes %20, which pathOfFileURL turns back.
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

HelpView::HelpView() : HelpView(Pixwell::sharedInstance(), FileManager::sharedInstance().helpDirEN()) {}

HelpView::HelpView(Pixwell& pixwell, fs::path helpFolder) : ViewTemplate(pixwell), helpFolder_(std::move(helpFolder)) {
    createRootGroupAtZ(kDepth);
    rootGroup()->setSize({pixwell_.screenSize().width, 0});
    rootGroup()->setVisible(false);
    bg_ = rootGroup()->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setAutoSetSize(false);
    bg_->setPosition({0, 0});
    bg_->setColor(PWColor::colorWithHex(kBgColor));
    bg_->setOpaque(true);
    hint_ = rootGroup()->addLabelAtZ(2, GuiConstants::sharedInstance().fontMedium());
    hint_->setAlignment(4);
    hint_->setTextAlignment(1);
    hint_->setColor(PWColor::colorWithHex(kHintColor));
    hint_->setMultiline(true);
    hint_->setAutoLineBreaks(true);
    hint_->setText(platform::L(kOpenHint));
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers hold a bare this, so their tokens are kept in observers_ for the destructor to
    // drop.
    const auto on = [&](const char* name, void (HelpView::*action)()) {
        observers_.push_back(center.observeOnMain(
            name, nullptr, [this, action](const platform::Notification&) { (this->*action)(); }));
    };
    on("toggleHelp", &HelpView::toggle);
    on("closeHelp", &HelpView::close);
    on("unloadHelp", &HelpView::unload);
    on("reloadHelp", &HelpView::reload);
    observers_.push_back(center.observeOnMain(kNotOpenedNotice, this, [this](const platform::Notification&) {
        hint_->setText(
            platform::L("No web browser opened the help pages. Open this file in one to read them:") +
            "\n" + (helpFolder_ / kStartPage).string());
    }));
}

HelpView::~HelpView() {
    // Observers go first, so that no notice reaches a view being destroyed. unload then drops the
    // web view through the shared state.
    observers_.clear();
    unload();
}

void HelpView::onMainQueue(std::function<void(WebState&)> task) const {
    // The task gets the state and not this, so it must capture values and must not touch members
    // of the view.
    runOnMainWithoutWaiting([state = web_, task = std::move(task)] { task(*state); });
}

std::shared_ptr<platform::WebView> HelpView::htmlView() const {
    return web_->view;
}

// Showing

void HelpView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    ViewTemplate::setVisible(visible);
    // The flag is handed over before createHtmlView's task, which reads it to decide whether a new
    // web view starts hidden. A web view kept from an earlier show is left alone there and
    // revealed by showHtmlView.
    onMainQueue([visible](WebState& web) { web.visible = visible; });
    if (visible) {
        createHtmlView();
        showHtmlView();
    } else {
        hideHtmlView();
    }
}

void HelpView::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    bg_->setSize(frame.size);
    hint_->setSize({frame.size.width, hint_->font() ? kHintLines * hint_->font()->size() : 0});
    hint_->setPosition({frame.size.width / 2, frame.size.height / 2});
}

void HelpView::toggle() {
    setVisible(!visible());
}

void HelpView::close() {
    if (visible()) setVisible(false);
}

// The web view (main queue)

void HelpView::createHtmlView() {
    // What the task needs is worked out here and captured by value, as it may run later on another
    // thread. The inset is a table size divided by the screen scale: 88 at scale 2 gives 44.
    const double inset = GuiConstants::sharedInstance().getSize(kTopInsetEntry).height / pixwell_.screenScale();
    const fs::path folder = helpFolder_;
    const std::string start = startPageURL();
    const bool hasStart = fs::exists(helpFolder_ / kStartPage);
    onMainQueue([inset, folder, start, hasStart, owner = static_cast<const void*>(this)](WebState& web) {
        if (web.view) return;
        {
            const platform::ScreenInfo screen = platform::Screen::main();
            // The longer side becomes the width whichever way the screen reports itself: 768 x
            // 1024 with an inset of 44 gives a frame 1024 wide and 724 high.
            const double longer = std::max(screen.width, screen.height), shorter = std::min(screen.width, screen.height);
            auto view = std::make_shared<platform::WebView>();
            view->setDetectsLinksOnly(true);
            view->setFrame({{0, inset}, {longer, shorter - inset}});
            view->setBackgroundColor(kBlack);
            view->setNavigationPolicy([folder](const std::string& url) { return policy(folder, url); });
            view->setHidden(!web.visible);
            view->setDelaysContentTouches(false);
            // The owner only tells its notice apart; the view may be gone when it is posted.
            view->setBrowserFailed([owner] {
                platform::NotificationCenter::defaultCenter().post(kNotOpenedNotice, owner);
            });
            web.view = std::move(view);
        }
        // Without the start page's file the web view is still made and kept, but nothing is loaded
        // into it.
        if (hasStart) web.view->load(start, true, kLoadTimeoutSeconds);
    });
}

// The query is added after the escaping, since fileURLOf would turn its '?' into %3F.
// pathOfFileURL drops it again when the navigation is judged.
std::string HelpView::startPageURL() const {
    const std::string version =
        platform::Bundle::main().infoValue("CFBundleShortVersionString").asString(std::string());
    return fileURLOf(helpFolder_ / kStartPage) + "?version=" + version;
}

// Unlike createHtmlView this makes no web view: without one, or without the start page's file,
// nothing happens.
void HelpView::homeBtnTouched() {
    if (!fs::exists(helpFolder_ / kStartPage)) return;
    onMainQueue([start = startPageURL()](WebState& web) {
        if (web.view) web.view->load(start, true, kLoadTimeoutSeconds);
    });
}

// Visibility is left as it is, so setVisible makes a new web view at the next change from hidden
// to shown. The hint is reset because the notice of a failed browser may have replaced its text.
void HelpView::unload() {
    onMainQueue([](WebState& web) { web.view.reset(); });
    hint_->setText(platform::L(kOpenHint));
}

void HelpView::reload() {
    onMainQueue([](WebState& web) {
        if (web.view) web.view->reload();
    });
}

void HelpView::showHtmlView() {
    onMainQueue([](WebState& web) {
        if (web.view) web.view->setHidden(false);
    });
}

void HelpView::hideHtmlView() {
    onMainQueue([](WebState& web) {
        if (!web.view) return;
        // Editing ends before the hiding, so that a text field of the page is not left active out
        // of sight.
        web.view->endEditing();
        web.view->setHidden(true);
    });
}

// Navigation policy

platform::NavigationAction HelpView::decidePolicyForNavigation(const std::string& url) const {
    return policy(helpFolder_, url);
}

// Static, so the web view's callback can hold a copy of the folder instead of the HelpView. It is
// more than a test: a web or mail link is passed to the system's opener during the call.
platform::NavigationAction HelpView::policy(const fs::path& folder, const std::string& url) {
    std::string lower = url;
    // Schemes are matched without regard to case, but the URL is passed on unchanged, since its
    // path may depend on case.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* scheme : kSystemSchemes)
        if (startsWith(lower, scheme)) {
            platform::UrlOpener::shared().open(url);
            return platform::NavigationAction::Cancel;
        }
    if (startsWith(url, "#")) return platform::NavigationAction::Allow; // an anchor of the page shown
    if (!startsWith(lower, kFileScheme)) return platform::NavigationAction::Cancel;
    // Decoding comes before the folder check, so "%2E%2E" is resolved as ".." and cannot hide a
    // step out of the folder. A path that fails to decode is refused.
    const std::optional<fs::path> path = pathOfFileURL(url);
    return path && isInside(folder, *path) ? platform::NavigationAction::Allow : platform::NavigationAction::Cancel;
}

} // namespace tonaro
