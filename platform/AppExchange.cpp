#include "platform/AppExchange.h"

#include <atomic>
#include <fstream>

namespace platform {
namespace {

std::atomic<CopyPasteClient*> gInstalledCopyPaste{nullptr};
std::atomic<AudioShareClient*> gInstalledAudioShare{nullptr};

} // namespace

CopyPasteClient& CopyPasteClient::shared() {
    static CopyPasteClient empty;
    CopyPasteClient* installed = gInstalledCopyPaste.load();
    return installed ? *installed : empty;
}

void CopyPasteClient::install(CopyPasteClient* client) {
    gInstalledCopyPaste.store(client);
}

AudioShareClient& AudioShareClient::shared() {
    static AudioShareClient empty;
    AudioShareClient* installed = gInstalledAudioShare.load();
    return installed ? *installed : empty;
}

void AudioShareClient::install(AudioShareClient* client) {
    gInstalledAudioShare.store(client);
}

void RecordingCopyPasteClient::paste(const std::string& name, const std::string& bytes) {
    std::function<void(const std::filesystem::path&)> pasted;
    std::filesystem::path file;
    {
        std::lock_guard guard(lock_);
        pasted = delegate_.pasted;
        file = pasteFolder_ / name;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    if (pasted) pasted(file);
}

} // namespace platform
