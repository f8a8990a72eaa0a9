#pragma once
// System screens laid over the app: the open-in menu that offers a file to other apps.

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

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

} // namespace platform
