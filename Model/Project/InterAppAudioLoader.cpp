/*
 * Three notification observers maintain two sets of node ids: those still connecting and those
 * whose app is to be opened. A connecting notice adds an id to the first; a connected or failed
 * notice removes it from both, and what was found there decides whether the app is opened or a
 * popup may show. The sets are touched only under the mutex, while the services, openApp and the
 * popup are called after it is released.
 */
#include "Model/Project/InterAppAudioLoader.h"

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Sequencer.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

std::shared_ptr<SNInterAppNode> nodeOf(const platform::Notification& n) {
    return n.userInfo.object<SNInterAppNode>("node");
}

// A notice without a node yields 0, the id openAppAfterLoading turns away, so it never matches an
// app to open.
uint32_t idOf(const platform::Notification& n) {
    const auto node = nodeOf(n);
    return node ? node->nodeId() : 0;
}

} // namespace

InterAppAudioLoader& InterAppAudioLoader::sharedInstance() {
    static InterAppAudioLoader loader;
    return loader;
}

InterAppAudioLoader::InterAppAudioLoader() : InterAppAudioLoader(Services{}) {}

InterAppAudioLoader::InterAppAudioLoader(Services services) : services_(std::move(services)) {
    // Only a function left empty gets the app's own, so a caller can replace one and keep the
    // other.
    if (!services_.sequencerPlaying) services_.sequencerPlaying = [] { return Sequencer::sharedInstance().playing(); };
    if (!services_.setBackgroundAudio)
        services_.setBackgroundAudio = [](bool on) { AudioController::sharedInstance().setBackgroundAudio(on); };
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers come last, once the services that a notice calls are filled in.
    connectingToken_ = center.observe("SNInterAppConnecting", nullptr, [this](const auto& n) { connecting(n); });
    connectedToken_ = center.observe("SNInterAppConnected", nullptr, [this](const auto& n) { connected(n); });
    failedToken_ = center.observe("SNInterAppConnectionFailed", nullptr, [this](const auto& n) { connectionFailed(n); });
}

bool InterAppAudioLoader::isLoading() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !appsConnecting_.empty();
}

void InterAppAudioLoader::openAppAfterLoading(uint32_t nodeId) {
    if (nodeId == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    appsToOpen_.insert(nodeId);
}

void InterAppAudioLoader::clearAppsToOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    appsToOpen_.clear();
}

void InterAppAudioLoader::clearErrorPopups() {
    std::lock_guard<std::mutex> lock(mutex_);
    // isLoading turns false at once as well. The ids to open stay, so a connection that still
    // succeeds opens its app.
    appsConnecting_.clear();
}

void InterAppAudioLoader::connecting(const platform::Notification& n) {
    std::lock_guard<std::mutex> lock(mutex_);
    appsConnecting_.insert(idOf(n));
}

void InterAppAudioLoader::connected(const platform::Notification& n) {
    const uint32_t id = idOf(n);
    bool open = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        appsConnecting_.erase(id);
        // Erasing uses up the request: the node's next connection opens nothing unless it is asked
        // for again.
        open = appsToOpen_.erase(id) != 0;
    }
    services_.setBackgroundAudio(true);
    if (open)
        if (const auto node = nodeOf(n)) node->openApp();
}

void InterAppAudioLoader::connectionFailed(const platform::Notification& n) {
    const uint32_t id = idOf(n);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        appsToOpen_.erase(id);
        // An id that was forgotten or has already failed ends here without a popup; its request to
        // open is dropped either way.
        if (appsConnecting_.erase(id) == 0) return;
    }
    if (services_.sequencerPlaying()) return;
    const auto node = nodeOf(n);
    showErrorPopup(node && !node->name().empty() ? node->name() : platform::L("app"));
}

void InterAppAudioLoader::showErrorPopup(const std::string& nodeName) {
    PopupContent content;
    content.title = platform::L("Inter-App Audio Error");
    content.text = platform::L("Error: Could not connect to %@.\nLaunch the app from the home screen, then quit it "
                               "(double tap the home button) and try again.");
    // Only the first placeholder is replaced, and a translation without one is shown as it stands.
    if (const auto at = content.text.find("%@"); at != std::string::npos) content.text.replace(at, 2, nodeName);
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    PopupPresenter& popups = services_.popups ? *services_.popups : PopupPresenter::shared();
    popups.showMessage(content, true);
}

} // namespace tonaro
