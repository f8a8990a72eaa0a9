/*
 * Brings the HTTP server up and down and acts on the notices its pages post. start() runs a
 * network check, makes a new access gate, configures a server and assigns gate_ and httpServer_
 * only once that server has started; stop() takes both away again. The connections share the gate
 * with this object, and accessCode() and formToken() read it under gateLock_. Deletions arrive as
 * notifications and pass through serverDeletedFile(), which checks path, type and folder before it
 * touches the disk.
 */
#include "Model/File/WifiServer.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "Model/File/FileManager.h"
#include "Model/File/MyHTTPConnection.h"
#include "Model/File/WifiAccessGate.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/HttpConnection.h"
#include "platform/HttpServer.h"
#include "platform/Localize.h"
#include "platform/NetInfo.h"

namespace tonaro {
namespace stdfs = std::filesystem;

namespace {

constexpr const char* kServiceType = "_http._tcp.";
constexpr int kWifiCheckAttempts = 8;
constexpr auto kWifiCheckPause = std::chrono::milliseconds(10);
/** Addresses shorter than this ("1.2.3.4" is seven) are looked up again. */
constexpr size_t kShortestAddress = 8;
constexpr std::string_view kInvalidBonjourCharacters[] = {".", ",", "!", "*", "'", "\u00B4", "`", "(", ")",
                                                          ";", ":", "@", "&", "=", "+",      "$", "/", "?",
                                                          "%", "#", "[", "]", "{", "}",      "\""};
/** Folders whose files the pages may not delete. */
constexpr const char* kProtectedFolders[] = {"Factory", "Factory Drums"};

} // namespace

WifiServer& WifiServer::sharedInstance() {
    static WifiServer* instance = new WifiServer(); // lives for the process
    return *instance;
}

WifiServer::WifiServer() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers capture this, so their tokens must not outlive the object; the destructor
    // resets them.
    changedObserver_ = center.observe("serverChangedFiles", nullptr,
                                      [this](const platform::Notification&) { serverChangedFiles(); });
    deletedObserver_ =
        center.observe("serverDeletedFile", nullptr,
                       [this](const platform::Notification& note) { serverDeletedFile(note); });
}

WifiServer::~WifiServer() {
    // The observers go first, so that a notice posted while the server is stopping no longer leads
    // into this object.
    changedObserver_.reset();
    deletedObserver_.reset();
    stop();
}

// Running

void WifiServer::setEnabled(bool enabled) {
    // An unchanged value returns here and posts nothing. A start() that fails is still followed by
    // the post, and enabled() is false again by then.
    if (enabled == enabled_) return;
    platform::runOnMainWithoutDeadlocking([this, enabled] { enabled ? start() : stop(); });
    platform::post("settingChanged");
}

void WifiServer::start() {
    if (enabled_) return;
    // Set before the checks, so each failing exit below has to set it back to false.
    enabled_ = true;
    if (!checkNetworkWiFi()) {
        enabled_ = false;
        showError(platform::L("No Wi-Fi connection"),
                  platform::L("Connect the device with an existing Wi-Fi network and try again."));
        return;
    }
    std::shared_ptr<const WifiAccessGate> gate;
    try {
        // A std::runtime_error from the gate ends the start, and its text becomes the popup's
        // message. peerCheck_ is empty unless a test has set it.
        gate = std::make_shared<const WifiAccessGate>(peerCheck_);
    } catch (const std::runtime_error& e) {
        enabled_ = false;
        showError(platform::L("Wi-Fi Server Error"), e.what());
        return;
    }
    auto server = std::make_unique<platform::HttpServer>();
    server->setType(kServiceType);
    server->setPort(port_);
    // The factory holds its own reference to the gate, so the gate lives on for it even after
    // stop() has reset gate_.
    server->setConnectionFactory([gate] { return std::make_unique<MyHTTPConnection>(gate); });
    server->setDocumentRoot(documentRoot());
    server->setName(platform::Bundle::main().infoValue("CFBundleDisplayName").asString("Tonaro"));

    // The address must be known before the name, since getDnsDomain() looks up localIP_.
    getIP();
    const std::optional<std::string> hostName = getDnsDomain();
    if (hostName) server->setDomain(*hostName);

    std::string error;
    // On failure the local server is simply destroyed; httpServer_ and gate_ were not touched yet.
    if (!server->start(&error)) {
        enabled_ = false;
        showError(platform::L("Wi-Fi Server Error"), error);
        return;
    }
    // Without an IPv4 address the shown address uses a name: a device called "Studio" gives
    // "Studio.local".
    if (localIP_.empty()) localIP_ = hostName ? *hostName : platform::NetInfo::deviceName() + ".local";
    {
        // The lock covers only the handover, as accessCode() and formToken() may read gate_ from
        // another thread.
        std::lock_guard lock(gateLock_);
        gate_ = std::move(gate);
    }
    httpServer_ = std::move(server);
}

void WifiServer::stop() {
    if (!enabled_) return;
    enabled_ = false;
    // The server stops before the gate is dropped, so accessCode() keeps answering until nothing
    // is served any more.
    if (httpServer_) httpServer_->stop();
    httpServer_.reset();
    std::lock_guard lock(gateLock_);
    gate_.reset();
}

void WifiServer::showError(const std::string& title, const std::string& text) const {
    PopupContent content;
    content.title = title;
    content.text = text;
    content.icon = "popup_icon_error";
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, true);
}

// Address

std::string WifiServer::serverAddress() const {
    // Uses port(), not port_: when port_ is 0, only the listening server knows the real number.
    return "http://" + localIP_ + ":" + std::to_string(port());
}

std::string WifiServer::accessCode() const {
    std::lock_guard lock(gateLock_);
    return gate_ ? gate_->accessCode() : std::string();
}

std::string WifiServer::formToken() const {
    std::lock_guard lock(gateLock_);
    return gate_ ? gate_->formToken() : std::string();
}

uint16_t WifiServer::port() const {
    return httpServer_ ? httpServer_->listeningPort() : port_;
}

void WifiServer::getIP() {
    // "en1" is asked only when "en0" has no address. When neither has one, localIP_ becomes empty,
    // which start() and getDnsDomain() take as unknown.
    std::optional<std::string> address = platform::NetInfo::interfaceIPv4Address("en0");
    if (!address) address = platform::NetInfo::interfaceIPv4Address("en1");
    localIP_ = address.value_or(std::string());
}

std::optional<std::string> WifiServer::getDnsDomain() {
    // An empty address is looked up again here as well; one of eight or more characters, such as
    // one given to setLocalIP(), is kept.
    if (localIP_.size() < kShortestAddress) getIP();
    if (localIP_.empty()) return std::nullopt;
    std::optional<std::string> name = platform::NetInfo::reverseLookup(localIP_);
    if (!name || *name == localIP_) return std::nullopt;
    return name;
}

std::string WifiServer::getBonjourName() const {
    std::string name = platform::NetInfo::deviceName();
    for (char& c : name)
        if (c == ' ') c = '-';
    return name;
}

bool WifiServer::isBonjourNameValid() const {
    // Spaces are already dashes here, so "My Phone" passes as "My-Phone", while "Kid's Phone"
    // fails on its apostrophe.
    const std::string name = getBonjourName();
    for (std::string_view character : kInvalidBonjourCharacters)
        if (name.find(character) != std::string::npos) return false;
    return true;
}

// Notifications

void WifiServer::serverChangedFiles() {
    FileManager::sharedInstance().autoSortFilesInDocumentsDir();
}

void WifiServer::serverDeletedFile(const platform::Notification& notification) {
    // The path comes from the notification, so it is first made relative to the root by text
    // alone: with root "/d", "/d/a/x.wav" gives "a/x.wav". A path that is not absolute gives an
    // empty string and is refused.
    const stdfs::path posted = notification.userInfo.stringValue("filePath");
    const stdfs::path root = documentRoot();
    const std::string relative =
        posted.is_absolute() ? posted.lexically_relative(root).string() : std::string();
    const std::optional<stdfs::path> inside =
        relative.empty() ? std::nullopt : platform::HttpConnection::containedPath(root, relative);
    // The posted path serves only the checks and the log line when `inside` is empty, because
    // regularFile is false then and the deletion is refused.
    const stdfs::path path = inside.value_or(posted);
    std::error_code ec;
    // symlink_status does not follow links, so a link counts as no regular file. A missing file or
    // an error ends the same way.
    const bool regularFile = inside && stdfs::symlink_status(path, ec).type() == stdfs::file_type::regular;
    // The type is read before the deletion, since the notices below depend on it and the file is
    // gone by then.
    const int32_t type = FileManager::getTypeOfPath(path);
    const std::string parentName = path.parent_path().filename().string();
    bool isProtected = type == FileManager::kTemplateFile || type == FileManager::kTemplateFolder;
    for (const char* name : kProtectedFolders)
        isProtected = isProtected || parentName == name;
    if (!regularFile || isProtected || !MyHTTPConnection::isListedFileName(path.filename().string())) {
        std::fprintf(stderr, "Wi-Fi deletion refused: %s\n", path.c_str());
        return;
    }
    // A failed deletion posts nothing, so observers do not reload for a file that is still there.
    if (!FileManager::deletePath(path)) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    if (type == FileManager::kInstrFile || type == FileManager::kSynthPreset)
        center.post("instrFolderChanged");
    if (type == FileManager::kPreset) {
        center.post("instrFolderChanged");
        center.post("presetFolderChanged");
    }
    if (type == FileManager::kInstrFile || type == FileManager::kSynthPreset || type == FileManager::kPreset)
        center.post("rebuildInstrTree");
}

// Network

bool WifiServer::checkNetworkWiFi() const {
    for (int attempt = 0; attempt < kWifiCheckAttempts; ++attempt) {
        // The pause comes before each try, so the earliest answer takes 10 ms and a final "no" at
        // least 80 ms. start() blocks its thread for that time.
        std::this_thread::sleep_for(kWifiCheckPause);
        if (wifiCheck_ ? wifiCheck_() : platform::NetInfo::hasWifiInterface()) return true;
    }
    return false;
}

bool WifiServer::checkNetworkConnectionWith(const std::optional<std::string>& hostName) const {
    return hostName && platform::NetInfo::isHostReachable(*hostName);
}

stdfs::path WifiServer::documentRoot() const {
    return FileManager::sharedInstance().documentsDir();
}

} // namespace tonaro
