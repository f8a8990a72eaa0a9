#pragma once
// Folder watch: changes of a folder's entries, delivered on a run loop (inotify).

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

class RunLoop;

/** Watches the entries of one folder (created, deleted, renamed, moved in or out).
    Each batch of kernel events runs `changed` once on the run loop's thread. */
class FolderWatch final {
public:
    /** nullptr when the folder cannot be opened or watched. */
    static std::unique_ptr<FolderWatch> start(const std::filesystem::path& folder, RunLoop& loop,
                                              std::function<void()> changed);
    /** Stops the watch; `changed` is not started again afterwards. */
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    class Impl;

private:
    explicit FolderWatch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
