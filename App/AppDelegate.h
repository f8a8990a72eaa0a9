#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class FileManager;
class SharedAppServices;
class ViewController;

/** The application delegate: creates the root view controller at launch, hands files and
    URLs from other apps (and the command line) into the Documents folder, and passes the
    lifecycle events to the root view controller. Main thread. */
class AppDelegate : public platform::ApplicationDelegate {
public:
    /** The audio-sharing client's check for a pending import: given the URL and a handler,
        answers true when it calls the handler with the imported file's path. */
    using PendingImportCheck = std::function<bool(
        const std::string& url, const std::function<void(const std::filesystem::path&)>& handler)>;

    static constexpr const char* kAudiobusSchemeSuffix = ".audiobus";

    /** With the shared file manager. */
    AppDelegate();
    explicit AppDelegate(FileManager& files);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    /** Keeps large blocks mapped apart from the heap (LargeBlockMapping), creates the root view
        controller, loads its view and opens `urls`. */
    void didFinishLaunching(const std::vector<std::string>& urls) override;
    void willTerminate() override;

    /** Whether a URL handed over at launch names a file the app handles. */
    bool application(const std::string& launchUrl) const;
    /** Opens a URL: the routing app's scheme, a pending shared import, or a file that is
        copied into the Documents folder and sorted. */
    bool openURL(const std::string& url);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    /** The root view controller once launch has made it, null before; any thread may ask. */
    ViewController* viewController() const { return publishedViewController_.load(std::memory_order_acquire); }
    void setPendingImportCheck(PendingImportCheck check) { pendingImportCheck_ = std::move(check); }

private:
    static std::filesystem::path pathOfUrl(const std::string& url);
    static bool isRefusedType(int32_t type);
    /** A last path component the app may create in its folders. */
    static bool isAcceptableFileName(const std::filesystem::path& path);
    bool isInsideInbox(const std::filesystem::path& path) const;
    void audiobusInitialized();
    void sortDocumentsLater();

    FileManager& files_;
    std::unique_ptr<SharedAppServices> services_;
    std::unique_ptr<ViewController> viewController_;
    // The controller made whole, for threads that wait for the launch (the headless scripts).
    std::atomic<ViewController*> publishedViewController_{nullptr};
    PendingImportCheck pendingImportCheck_;
    platform::ObserverToken audiobusObserver_;
    std::atomic<bool> audiobusRequestPending_{false};
    std::atomic<bool> observingAudiobus_{false};
};

} // namespace tonaro
