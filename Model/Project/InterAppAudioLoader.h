#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

#include "platform/NotificationCenter.h"

namespace tonaro {

class PopupPresenter;

/** Follows the inter-app connection notices: knows which units are still connecting,
    brings a unit's app to the front once connected when that was asked for, and shows
    the error popup when a connection fails. */
class InterAppAudioLoader final {
public:
    /** What the loader asks of the transport and the audio controller (the app's by default). */
    struct Services {
        std::function<bool()> sequencerPlaying;
        std::function<void(bool)> setBackgroundAudio;
        PopupPresenter* popups = nullptr; // nullptr: the installed presenter
    };

    static InterAppAudioLoader& sharedInstance();
    InterAppAudioLoader();
    explicit InterAppAudioLoader(Services services);
    InterAppAudioLoader(const InterAppAudioLoader&) = delete;
    InterAppAudioLoader& operator=(const InterAppAudioLoader&) = delete;

    /** A connection has begun and not yet ended. */
    bool isLoading() const;
    /** Opens the node's app once it is connected; nothing for id 0. */
    void openAppAfterLoading(uint32_t nodeId);
    void clearAppsToOpen();
    /** Forgets the connections under way, so that their failures show nothing. */
    void clearErrorPopups();

private:
    void connecting(const platform::Notification& n);
    void connected(const platform::Notification& n);
    void connectionFailed(const platform::Notification& n);
    void showErrorPopup(const std::string& nodeName);

    Services services_;
    mutable std::mutex mutex_; // guards both sets
    std::set<uint32_t> appsToOpen_;
    std::set<uint32_t> appsConnecting_;
    platform::ObserverToken connectingToken_;
    platform::ObserverToken connectedToken_;
    platform::ObserverToken failedToken_;
};

} // namespace tonaro
