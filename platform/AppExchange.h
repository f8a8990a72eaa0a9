#pragma once
// The copy/paste and audio-sharing clients: other apps that take a sound from this one or
// hand one over. No such app exists on Linux: the shared clients have no peer, so their
// screens are never shown; tests install a client that plays the other app in-process.

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

/** The copy/paste client: a copy screen that offers a file to the peer and a paste screen
    that stores what the peer pasted into a folder. Any thread. */
class CopyPasteClient {
public:
    struct PasteDelegate {
        std::function<void(const std::filesystem::path&)> pasted; // each pasted file's path
        std::function<void()> closed;                              // the screen closed
    };

    virtual ~CopyPasteClient() = default;
    static CopyPasteClient& shared();
    /** nullptr: the app's empty client again. */
    static void install(CopyPasteClient* client);

    /** A peer app answers. */
    virtual bool peerAvailable() const { return false; }
    /** The app's code with the peer; given once, at start. */
    virtual void setAffiliateCode(const std::string& /*code*/) {}
    /** False when no screen can be shown. */
    virtual bool presentCopyScreen(const std::filesystem::path& /*file*/, bool /*doneButton*/) { return false; }
    virtual bool presentPasteScreen(const std::filesystem::path& /*folder*/, bool /*doneButton*/,
                                    PasteDelegate /*delegate*/) {
        return false;
    }
};

/** Plays the peer: records the screens; paste() stores a file in the paste screen's folder. */
class RecordingCopyPasteClient final : public CopyPasteClient {
public:
    bool peerAvailable() const override { return true; }
    void setAffiliateCode(const std::string& code) override {
        std::lock_guard guard(lock_);
        affiliateCodes_.push_back(code);
    }
    bool presentCopyScreen(const std::filesystem::path& file, bool doneButton) override {
        std::lock_guard guard(lock_);
        copied_.push_back(file);
        doneButtons_.push_back(doneButton);
        return true;
    }
    bool presentPasteScreen(const std::filesystem::path& folder, bool doneButton, PasteDelegate delegate) override {
        std::lock_guard guard(lock_);
        pasteFolder_ = folder;
        doneButtons_.push_back(doneButton);
        delegate_ = std::move(delegate);
        return true;
    }

    std::vector<std::string> affiliateCodes() const {
        std::lock_guard guard(lock_);
        return affiliateCodes_;
    }
    std::vector<std::filesystem::path> copied() const {
        std::lock_guard guard(lock_);
        return copied_;
    }
    std::filesystem::path pasteFolder() const {
        std::lock_guard guard(lock_);
        return pasteFolder_;
    }
    /** Writes `bytes` as `name` into the paste folder and reports it. */
    void paste(const std::string& name, const std::string& bytes);
    void closePasteScreen() {
        std::function<void()> closed;
        {
            std::lock_guard guard(lock_);
            closed = std::exchange(delegate_.closed, nullptr);
            delegate_.pasted = nullptr;
        }
        if (closed) closed();
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> affiliateCodes_;     // guarded by lock_
    std::vector<std::filesystem::path> copied_;   // guarded by lock_
    std::vector<bool> doneButtons_;               // guarded by lock_
    std::filesystem::path pasteFolder_;           // guarded by lock_
    PasteDelegate delegate_;                      // guarded by lock_
};

/** The audio-sharing client: adds a sound to the peer's collection, or switches to the peer
    to fetch one (the file comes back through the app's open-URL handling). Any thread. */
class AudioShareClient {
public:
    virtual ~AudioShareClient() = default;
    static AudioShareClient& shared();
    static void install(AudioShareClient* client);

    virtual bool peerAvailable() const { return false; }
    /** False when the peer did not take it. */
    virtual bool addSound(const std::filesystem::path& /*file*/, const std::string& /*name*/) { return false; }
    virtual bool startImport() { return false; }
    /** For a URL the peer opened this app with: the file it hands over, to `handler`; false
        for any other URL. */
    virtual bool checkPendingImport(const std::string& /*url*/,
                                    const std::function<void(const std::filesystem::path&)>& /*handler*/) {
        return false;
    }
};

class RecordingAudioShareClient final : public AudioShareClient {
public:
    struct Sound {
        std::filesystem::path file;
        std::string name;
    };

    bool peerAvailable() const override { return true; }
    bool addSound(const std::filesystem::path& file, const std::string& name) override {
        std::lock_guard guard(lock_);
        sounds_.push_back({file, name});
        return true;
    }
    bool startImport() override {
        std::lock_guard guard(lock_);
        ++imports_;
        return true;
    }
    std::vector<Sound> sounds() const {
        std::lock_guard guard(lock_);
        return sounds_;
    }
    int imports() const {
        std::lock_guard guard(lock_);
        return imports_;
    }

private:
    mutable std::mutex lock_;
    std::vector<Sound> sounds_; // guarded by lock_
    int imports_ = 0;           // guarded by lock_
};

} // namespace platform
