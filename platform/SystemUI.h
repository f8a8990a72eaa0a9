#pragma once
// System screens laid over the app: the open-in menu that offers a file to other apps, the
// import document picker, the music-library picker with its export, and the mail composer.
// Each has a shared instance that a recording fake can replace.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

/** Hands a URL or a file to the system's opener (`xdg-open`, without a shell) in window mode;
    false headless or when it cannot start. The opener is reaped on a thread of its own. */
bool openExternally(const std::string& target);

/** The open-in menu: offers a file to the programs that accept it. On a desktop the file
    goes to the system's opener (`xdg-open`, started without a shell); headless there is
    none. Any thread. */
class OpenInMenu {
public:
    using Dismissed = std::function<void()>;

    virtual ~OpenInMenu() = default;

    /** The installed menu; the system's while none is installed. */
    static OpenInMenu& shared();
    /** nullptr: the system's again. */
    static void install(OpenInMenu* menu);

    /** Presents the menu for the file from `anchor` (screen points); `dismissed` runs once
        when it closes (any thread). False when no menu can be shown: `dismissed` never runs. */
    virtual bool present(const std::filesystem::path& file, CGRect anchor, Dismissed dismissed);
};

/** Records what it is asked to present; dismiss() closes the last menu as a user would. */
class RecordingOpenInMenu final : public OpenInMenu {
public:
    struct Presented {
        std::filesystem::path file;
        CGRect anchor;
    };

    /** False makes present() answer that no menu can be shown. */
    bool available = true;

    bool present(const std::filesystem::path& file, CGRect anchor, Dismissed dismissed) override {
        if (!available) return false;
        std::lock_guard guard(lock_);
        presented_.push_back({file, anchor});
        pending_ = std::move(dismissed);
        return true;
    }
    std::vector<Presented> presented() const {
        std::lock_guard guard(lock_);
        return presented_;
    }
    void dismiss() {
        Dismissed dismissed;
        {
            std::lock_guard guard(lock_);
            dismissed = std::move(pending_);
            pending_ = nullptr;
        }
        if (dismissed) dismissed();
    }

private:
    mutable std::mutex lock_;
    std::vector<Presented> presented_; // guarded by lock_
    Dismissed pending_;                // guarded by lock_
};

/** The import document picker. On a desktop the system's is a path prompt (`zenity`, started
    without a shell); headless there is none. Any thread; the answer comes on another. */
class DocumentPicker {
public:
    struct Request {
        std::vector<std::string> types; // type identifiers offered
        bool multiple = false;
    };
    using Picked = std::function<void(std::vector<std::filesystem::path>)>;
    using Cancelled = std::function<void()>;

    virtual ~DocumentPicker() = default;
    static DocumentPicker& shared();
    /** nullptr: the system's again. */
    static void install(DocumentPicker* picker);

    /** Shows the picker; exactly one of `picked` and `cancelled` runs once. False when no
        picker can be shown: neither runs. */
    virtual bool present(const Request& request, Picked picked, Cancelled cancelled);
};

/** Records the requests; pick() and cancel() answer the last as a user would. */
class RecordingDocumentPicker final : public DocumentPicker {
public:
    bool available = true;

    bool present(const Request& request, Picked picked, Cancelled cancelled) override {
        if (!available) return false;
        std::lock_guard guard(lock_);
        requests_.push_back(request);
        picked_ = std::move(picked);
        cancelled_ = std::move(cancelled);
        return true;
    }
    std::vector<Request> requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }
    void pick(std::vector<std::filesystem::path> urls) {
        Picked picked;
        {
            std::lock_guard guard(lock_);
            picked = std::exchange(picked_, nullptr);
            cancelled_ = nullptr;
        }
        if (picked) picked(std::move(urls));
    }
    void cancel() {
        Cancelled cancelled;
        {
            std::lock_guard guard(lock_);
            cancelled = std::exchange(cancelled_, nullptr);
            picked_ = nullptr;
        }
        if (cancelled) cancelled();
    }

private:
    mutable std::mutex lock_;
    std::vector<Request> requests_; // guarded by lock_
    Picked picked_;                 // guarded by lock_
    Cancelled cancelled_;           // guarded by lock_
};

/** A song of the music library. */
struct MediaItem {
    std::optional<std::string> title, artist;
    /** Empty for a song only in the cloud or protected. */
    std::string assetUrl;
};

/** The device's music library: its picker and the export of a song into a file. There is no
    such library on Linux: the system's shows no picker and exports nothing. Any thread. */
class MusicLibrary {
public:
    struct PickerRequest {
        std::string prompt;
        bool multiple = false;
        bool showsCloudItems = false;
    };
    using Picked = std::function<void(std::vector<MediaItem>)>;
    using Cancelled = std::function<void()>;
    /** Completed, else the error's text. */
    using Exported = std::function<void(bool completed, std::string error)>;

    virtual ~MusicLibrary() = default;
    static MusicLibrary& shared();
    static void install(MusicLibrary* library);

    /** A library is there to pick from. */
    virtual bool available() const { return false; }
    /** False when no picker can be shown. */
    virtual bool presentPicker(const PickerRequest& request, Picked picked, Cancelled cancelled);
    virtual void dismissPicker() {}
    /** The file extension the export of that song writes, without the dot. */
    virtual std::string fileExtensionOf(const std::string& assetUrl) const;
    /** Writes the song to `target`; `done` runs once, on any thread. */
    virtual void exportAsset(const std::string& assetUrl, const std::filesystem::path& target, Exported done);
};

/** A library of the test's: pick() answers the picker, exports copy the file that the asset
    URL names ("file" + path) unless `exportError` is set. */
class RecordingMusicLibrary final : public MusicLibrary {
public:
    std::string exportError;

    bool available() const override { return true; }
    bool presentPicker(const PickerRequest& request, Picked picked, Cancelled cancelled) override;
    void dismissPicker() override;
    void exportAsset(const std::string& assetUrl, const std::filesystem::path& target, Exported done) override;

    std::vector<PickerRequest> requests() const;
    int dismissCount() const;
    std::vector<std::filesystem::path> exported() const;
    void pick(std::vector<MediaItem> items);
    void cancel();

private:
    mutable std::mutex lock_;
    std::vector<PickerRequest> requests_;     // guarded by lock_
    std::vector<std::filesystem::path> exported_; // guarded by lock_
    Picked picked_;                           // guarded by lock_
    Cancelled cancelled_;                     // guarded by lock_
    int dismissCount_ = 0;                    // guarded by lock_
};

/** A message with one attachment for the mail composer. */
struct MailMessage {
    std::string subject, body;
    std::filesystem::path attachment;
    std::string attachmentName, mimeType;
};

/** The mail composer. The system's has no mail account on Linux: canSendMail() is false. */
class MailComposer {
public:
    /** None when sent, saved or cancelled; else the error's description. */
    using Finished = std::function<void(std::optional<std::string> error)>;

    virtual ~MailComposer() = default;
    static MailComposer& shared();
    static void install(MailComposer* composer);

    virtual bool canSendMail() const { return false; }
    /** False when no composer can be shown. */
    virtual bool present(const MailMessage& message, Finished finished);
    virtual void dismiss() {}
};

class RecordingMailComposer final : public MailComposer {
public:
    bool canSend = true;

    bool canSendMail() const override { return canSend; }
    bool present(const MailMessage& message, Finished finished) override {
        if (!canSend) return false;
        std::lock_guard guard(lock_);
        messages_.push_back(message);
        finished_ = std::move(finished);
        return true;
    }
    void dismiss() override {
        std::lock_guard guard(lock_);
        ++dismissCount_;
    }
    std::vector<MailMessage> messages() const {
        std::lock_guard guard(lock_);
        return messages_;
    }
    int dismissCount() const {
        std::lock_guard guard(lock_);
        return dismissCount_;
    }
    void finish(std::optional<std::string> error) {
        Finished finished;
        {
            std::lock_guard guard(lock_);
            finished = std::exchange(finished_, nullptr);
        }
        if (finished) finished(std::move(error));
    }

private:
    mutable std::mutex lock_;
    std::vector<MailMessage> messages_; // guarded by lock_
    Finished finished_;                 // guarded by lock_
    int dismissCount_ = 0;              // guarded by lock_
};

} // namespace platform
