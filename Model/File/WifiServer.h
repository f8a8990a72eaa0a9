#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NotificationCenter.h"

namespace platform {
class HttpServer;
}

namespace tonaro {

class WifiAccessGate;

/** Serves the Documents folder to browsers of the local network over HTTP on port 8080,
    announced as "_http._tcp.". Each start makes a new access code, which the setup view
    shows with the address; the server refuses every request until the code is given.
    Deletions and changes that the pages post arrive as notifications. */
class WifiServer final {
public:
    static constexpr uint16_t kPort = 8080;

    static WifiServer& sharedInstance();
    /** Tests may make their own (stopped, observing the notifications). */
    WifiServer();
    ~WifiServer();
    WifiServer(const WifiServer&) = delete;
    WifiServer& operator=(const WifiServer&) = delete;

    // Running

    bool enabled() const { return enabled_; }
    /** Off the main thread: runs start() or stop() on the main thread when it changes,
        then posts "settingChanged". */
    void setEnabled(bool enabled);
    /** Main thread. Starts when not enabled; failures end in a popup. */
    void start();
    /** Main thread. */
    void stop();

    // Address

    const std::string& localIP() const { return localIP_; }
    void setLocalIP(std::string localIP) { localIP_ = std::move(localIP); }
    /** "http://%@:%i" with localIP() and the port, as the setup view shows it. */
    std::string serverAddress() const;
    /** The access code of the running server, shown with serverAddress(); empty while stopped. */
    std::string accessCode() const;
    /** The token that this start's form pages carry; empty while stopped. */
    std::string formToken() const;
    /** The bound port while running. */
    uint16_t port() const;
    void getIP();
    /** The host name a reverse lookup gives for localIP(); none when it fails or gives the address. */
    std::optional<std::string> getDnsDomain();
    /** The device name with every " " as "-". */
    std::string getBonjourName() const;
    bool isBonjourNameValid() const;

    // Notifications posted by the connections

    /** Sorts the Documents folder (on the posting thread). */
    void serverChangedFiles();
    /** Deletes the file under "filePath": only a regular file of a listed type inside the
        Documents folder, neither a template nor factory content. */
    void serverDeletedFile(const platform::Notification& notification);

    // Network

    bool checkNetworkWiFi() const;
    bool checkNetworkConnectionWith(const std::optional<std::string>& hostName) const;

    // Tests

    /** 0: any free port. */
    void setPortForTesting(uint16_t port) { port_ = port; }
    /** Replaces the Wi-Fi check. */
    void setWifiCheckForTesting(std::function<bool()> check) { wifiCheck_ = std::move(check); }
    /** Replaces the local-network test of peers. */
    void setPeerCheckForTesting(std::function<bool(const std::string&)> check) {
        peerCheck_ = std::move(check);
    }

private:
    std::filesystem::path documentRoot() const;
    void showError(const std::string& title, const std::string& text) const;

    std::unique_ptr<platform::HttpServer> httpServer_;
    bool enabled_ = false;
    std::string localIP_;
    uint16_t port_ = kPort;
    std::shared_ptr<const WifiAccessGate> gate_; // guarded by gateLock_
    mutable std::mutex gateLock_;
    std::function<bool()> wifiCheck_;
    std::function<bool(const std::string&)> peerCheck_;
    platform::ObserverToken changedObserver_;
    platform::ObserverToken deletedObserver_;
};

} // namespace tonaro
