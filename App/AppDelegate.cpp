/*
 * Brings the app up and routes what it is asked to open. At launch the root view controller is
 * built and published, its view is loaded, and then each URL passes application(), which refuses
 * by file type, before openURL() acts on it. Files that end up in Documents or the inbox are
 * sorted later on a background queue through files_. The lifecycle calls go to the view controller
 * and do nothing while there is none.
 */
#include "App/AppDelegate.h"

#include <cstdio>
#include <system_error>

#include "App/LargeBlockMapping.h"
#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Controllers/SharedAppServices.h"
#include "View/Controllers/ViewController.h"
#include "View/Popup/PopupController.h"
#include "platform/AppExchange.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/SharingClient.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileScheme = "file://";
constexpr const char* kStartNetwork = "audiobusStartNetworkCommunications";
constexpr const char* kAudiobusInitialized = "audiobusInitialized";

std::string schemeOf(const std::string& url) {
    const size_t colon = url.find("://");
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/** Tells that a file named at the start was not imported, and why. */
void tellNotImported(const fs::path& path, bool refusedType) {
    // The log gets the full path, the popup only the file name.
    std::fprintf(stderr, "launch file not imported: %s: %s\n", path.c_str(),
                 refusedType ? "not a type the app imports" : "it could not be read or copied");
    std::string text =
        refusedType ? platform::L("%@ was not imported: Tonaro imports projects, audio files (WAV, MP3, M4A, "
                                  "FLAC, Ogg Vorbis), MIDI files, instruments, presets and zip archives of "
                                  "them. Choose a file of one of these types.")
                    : platform::L("%@ was not imported: it could not be read or copied into Tonaro's "
                                  "Documents folder. Check that the file exists and that there is free disk "
                                  "space, then open it again.");
    // The name goes in after the lookup, so a translation may put "%@" anywhere; a text without it
    // is shown as it is.
    if (const size_t at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, path.filename().string());
    FileRefusalNotice::show(text);
}

} // namespace

AppDelegate::AppDelegate() : AppDelegate(FileManager::sharedInstance()) {}

// files_ is a reference and not owned: the file manager must outlive the delegate and also the
// sort jobs still queued.
AppDelegate::AppDelegate(FileManager& files) : files_(files) {}

// Defined here, where SharedAppServices and ViewController are complete types; the header only
// declares them, and unique_ptr needs the full type to delete. Members go in reverse order, so the
// view controller is destroyed before the services it was given.
AppDelegate::~AppDelegate() = default;

void AppDelegate::didFinishLaunching(const std::vector<std::string>& urls) {
    // Before the project loads: the blocks a load and its synths free go back to the system.
    LargeBlockMapping::keepLargeBlocksMapped();
    // The model's popups are shown by the popup views.
    PopupPresenter::install(&PopupController::sharedInstance());
    services_ = std::make_unique<SharedAppServices>();
    viewController_ = std::make_unique<ViewController>(
        *services_, Settings::sharedInstance(), Pixwell::sharedInstance(), PopupController::sharedInstance());
    // Published before loadView(), so a thread that sees the pointer may not yet take the views as
    // loaded; DemoRun also asks initialized(). The release store pairs with the acquire load in
    // viewController(), which makes the finished construction visible to that thread.
    publishedViewController_.store(viewController_.get(), std::memory_order_release);
    PWView& view = PWView::sharedInstance();
    view.setNextResponder(viewController_.get());
    platform::Application::shared().setRootView(&view);
    viewController_->loadView();
    for (const std::string& url : urls) {
        const fs::path path = pathOfUrl(url);
        // A refused type never reaches openURL(). A URL of another scheme has an empty path and so
        // gets no notice even when nothing takes it, as there is no file to name.
        const bool accepted = application(url);
        // Told once the views are laid out: a popup made before has no layout to take.
        if ((!accepted || !openURL(url)) && !path.empty())
            viewController_->runWhenLoaded([path, accepted] { tellNotImported(path, !accepted); });
    }
}

void AppDelegate::willTerminate() {
    applicationWillTerminate();
}

fs::path AppDelegate::pathOfUrl(const std::string& url) {
    if (url.rfind(kFileScheme, 0) == 0) return fs::path(url.substr(std::string(kFileScheme).size()));
    if (!schemeOf(url).empty()) return {};
    return fs::path(url);
}

// Lists what is refused, so a type added to the file manager is accepted until it is named here.
bool AppDelegate::isRefusedType(int32_t type) {
    return type == FileManager::kFolder || type == FileManager::kInstrTextFile || type == FileManager::kOther;
}

bool AppDelegate::isAcceptableFileName(const fs::path& path) {
    const std::string name = path.filename().string();
    // The name is empty for a path that ends in a slash. Hidden files are turned away along with
    // "." and "..".
    return !name.empty() && name != "." && name != ".." && name.front() != '.';
}

bool AppDelegate::isInsideInbox(const fs::path& path) const {
    std::error_code ec;
    // Both paths are resolved first, so that symbolic links and ".." cannot make an outside file
    // look like an inside one. weakly_canonical also takes paths whose last parts do not exist.
    const fs::path inbox = fs::weakly_canonical(files_.inboxDir(), ec);
    const fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Compared by path component, not by text. With the inbox at /d/Inbox, /d/Inbox/a.wav gives
    // "a.wav" and is inside; /d/Inbox2/a.wav gives "../Inbox2/a.wav" and is not; the inbox itself
    // gives "." and is not.
    const fs::path relative = file.lexically_relative(inbox);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool AppDelegate::application(const std::string& launchUrl) const {
    if (launchUrl.empty()) return true;
    const fs::path path = pathOfUrl(launchUrl);
    if (path.empty()) return true; // another scheme: openURL decides
    return !isRefusedType(FileManager::getTypeOfPath(path));
}

// The handlers are tried in a fixed order and the first that takes the URL ends the search:
// routing scheme, sharing redirect, pending import, then plain file.
bool AppDelegate::openURL(const std::string& url) {
    if (url.empty()) return false;
    if (endsWith(schemeOf(url), kAudiobusSchemeSuffix)) {
        platform::post(kStartNetwork);
        // A routing wrapper that initialises later gets the request once more.
        audiobusRequestPending_ = true;
        // exchange() lets only the first request register the observer; later ones just set the
        // pending flag again.
        if (!observingAudiobus_.exchange(true))
            audiobusObserver_ = platform::NotificationCenter::defaultCenter().observe(
                kAudiobusInitialized, nullptr,
                [this](const platform::Notification&) { audiobusInitialized(); });
        return true;
    }
    if (platform::SharingClient::shared().handleRedirect(url)) return true;
    // The audio-sharing peer's own check unless one of the caller's stands in for it.
    const PendingImportCheck check =
        pendingImportCheck_ ? pendingImportCheck_
                            : [](const std::string& u, const std::function<void(const fs::path&)>& handler) {
                                  return platform::AudioShareClient::shared().checkPendingImport(u, handler);
                              };
    // The result is the check's answer, so the URL counts as opened even when the handler turns
    // the file away.
    if (check(url, [this](const fs::path& imported) {
            // Only files the sharing client left in the inbox are taken over.
            if (!isAcceptableFileName(imported) || !isInsideInbox(imported)) return;
            std::error_code ec;
            const fs::path target = files_.documentsDir() / imported.filename();
            // A file of the same name in Documents is not overwritten; the import then stays in
            // the inbox.
            if (!fs::exists(target, ec)) fs::rename(imported, target, ec);
            sortDocumentsLater();
        }))
        return true;

    const fs::path path = pathOfUrl(url);
    // The type is tested here too, because openURL() can be called without application() before
    // it.
    if (path.empty() || !isAcceptableFileName(path) || isRefusedType(FileManager::getTypeOfPath(path)))
        return false;
    // A file already in the inbox needs no copy and goes straight to the sort.
    if (!isInsideInbox(path)) {
        fs::path target = files_.documentsDir() / path.filename();
        if (!FileManager::copyPathToRenameIfExists(path, target, true)) return false;
    }
    sortDocumentsLater();
    return true;
}

void AppDelegate::audiobusInitialized() {
    // Clearing the flag while reading it gives one repeat per pending request, however many
    // notifications arrive.
    if (audiobusRequestPending_.exchange(false)) platform::post(kStartNetwork);
}

void AppDelegate::sortDocumentsLater() {
    // The job captures the file manager rather than this, so it does not depend on the delegate
    // still being there when it runs.
    FileManager* files = &files_;
    platform::DispatchQueue::global().async([files] { files->autoSortFilesInDocumentsDir(); });
}

void AppDelegate::applicationWillResignActive() {
    if (viewController_) viewController_->sleep();
}

void AppDelegate::applicationDidBecomeActive() {
    if (viewController_) viewController_->wakeup();
}

void AppDelegate::applicationWillTerminate() {
    if (viewController_) viewController_->quit();
}

} // namespace tonaro
