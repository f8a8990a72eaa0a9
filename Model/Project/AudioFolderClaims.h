#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tonaro {

/** Who holds which file of the project's audio folder: an import the file it is placing,
    from the choice of its name until its region plays it, and the trash of unused files the
    file it is moving. The trash decides which files are unused with the claims locked, so it
    never takes a file an import places; an import waits only while the trash moves the very
    file it would choose. Any thread. */
class AudioFolderClaims final {
public:
    using Path = std::filesystem::path;

    /** An import's claim of the file it places; let go when destroyed. */
    class Placement final {
    public:
        Placement(Placement&& other) noexcept;
        Placement& operator=(Placement&&) = delete;
        Placement(const Placement&) = delete;
        ~Placement();

        const Path& file() const { return file_; }

    private:
        friend class AudioFolderClaims;
        Placement(AudioFolderClaims& claims, Path file) : claims_(&claims), file_(std::move(file)) {}

        AudioFolderClaims* claims_;
        Path file_;
    };

    /** Claims the file `choose` names, once neither the trash nor another import holds it;
        `choose` runs with the claims locked, again after each wait. */
    Placement place(const std::function<Path()>& choose);

    /** Runs the trash's decision with the claims locked: no import starts or ends meanwhile.
        `isPlaced` answers for a file an import places now. */
    void decide(const std::function<void(const std::function<bool(const Path&)>& isPlaced)>& decision);

    /** The trash starts moving the files (a file, or a hidden take with the name it is shown
        under): false, and nothing taken, when an import places one of them. A placement of one
        of them waits until endTaking. */
    bool startTaking(std::vector<Path> files);
    void endTaking();

private:
    bool isPlacedLocked(const Path& file) const;
    bool isTakenLocked(const Path& file) const;
    void letGo(const Path& file);

    mutable std::mutex lock_;
    std::condition_variable released_;
    std::vector<std::string> placing_; // under lock_
    std::vector<std::string> taking_;  // under lock_
};

} // namespace tonaro
