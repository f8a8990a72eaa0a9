/*
 * Holds the installed client of each kind in an atomic pointer, and plays the peer app's paste.
 */
#include "platform/AppExchange.h"

#include <atomic>
#include <fstream>

#include "platform/InstalledService.h"

namespace platform {
namespace {

std::atomic<CopyPasteClient*> gInstalledCopyPaste{nullptr};
std::atomic<AudioShareClient*> gInstalledAudioShare{nullptr};

} // namespace

CopyPasteClient& CopyPasteClient::shared() {
    return installedOr(gInstalledCopyPaste);
}

// The client is not owned and must outlive its installation.
void CopyPasteClient::install(CopyPasteClient* client) {
    gInstalledCopyPaste.store(client);
}

AudioShareClient& AudioShareClient::shared() {
    return installedOr(gInstalledAudioShare);
}

void AudioShareClient::install(AudioShareClient* client) {
    gInstalledAudioShare.store(client);
}

void RecordingCopyPasteClient::paste(const std::string& name, const std::string& bytes) {
    std::function<void(const std::filesystem::path&)> pasted;
    std::filesystem::path file;
    {
        // Copied out under the lock so that the callback runs without it and may call this object
        // again.
        std::lock_guard guard(lock_);
        pasted = delegate_.pasted;
        file = pasteFolder_ / name;
    }
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes with this statement, so the callback finds the file complete.
    std::ofstream(file, std::ios::binary) << bytes;
    if (pasted) pasted(file);
}

} // namespace platform
