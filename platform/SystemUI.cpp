/*
 * Hands files, links and file choosing to desktop programs started as child processes, and answers
 * through callbacks. A detached thread waits for each child, so the caller is not held up and the
 * callbacks of the opener and the file dialog run on that thread. Each service keeps one atomic
 * pointer that install() sets and shared() consults. The plain music library and mail composer
 * decline every request, while the recording library stores the callbacks under its lock until
 * pick() or cancel() runs them.
 */
#include "platform/SystemUI.h"

#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Application.h"
#include "platform/InstalledService.h"

extern char** environ;

namespace platform {
namespace {

// install() only stores the pointer; nothing here deletes the object behind it.
std::atomic<OpenInMenu*> gInstalledOpenInMenu{nullptr};
std::atomic<DocumentPicker*> gInstalledDocumentPicker{nullptr};
std::atomic<MusicLibrary*> gInstalledMusicLibrary{nullptr};
std::atomic<MailComposer*> gInstalledMailComposer{nullptr};

/** A program of that name lies in a folder of PATH and may be run. */
bool isOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (std::string_view folders = path ? path : ""; !folders.empty();) {
        // The last folder has no colon after it, so npos is cut to the remaining length. With
        // "/usr/bin::/bin" the passes see "/usr/bin", an empty entry that is skipped, and "/bin".
        const size_t end = std::min(folders.find(':'), folders.size());
        const std::string candidate = std::string(folders.substr(0, end)) + "/" + program;
        if (!folders.substr(0, end).empty() && ::access(candidate.c_str(), X_OK) == 0) return true;
        // remove_prefix must not go past the end, which end + 1 would do on the last folder.
        folders.remove_prefix(std::min(end + 1, folders.size()));
    }
    return false;
}

/** Runs `argv` without a shell and collects its standard output; false when it could not
    start or did not exit with 0. */
bool runCollectingOutput(std::vector<std::string> args, std::string& output) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which is this function's own copy and outlives
    // the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now; otherwise read() would never see the end of the
    // output. Reading comes before waitpid because a child blocked on a full pipe could not exit.
    if (started) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    if (!started) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/** Starts the opener on the file without a shell; its pid, or 0 when it could not start. */
pid_t spawnOpener(const std::filesystem::path& file) {
    std::string program = "xdg-open", argument = file.string();
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
    return pid;
}

} // namespace

bool openExternally(const std::string& target) {
    if (!Application::wantsWindow()) return false;
    // The target may be a URL: the path made from it here returns its text unchanged.
    const pid_t pid = spawnOpener(target);
    if (pid == 0) return false;
    std::thread([pid] {
        int status = 0;
        // Collects the exit status, without which the ended child would stay a zombie.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

OpenInMenu& OpenInMenu::shared() {
    return installedOr(gInstalledOpenInMenu);
}

void OpenInMenu::install(OpenInMenu* menu) {
    gInstalledOpenInMenu.store(menu);
}

bool OpenInMenu::present(const std::filesystem::path& file, CGRect /*anchor*/, Dismissed dismissed) {
    if (!Application::wantsWindow() || !std::filesystem::exists(file)) return false;
    const pid_t pid = spawnOpener(file);
    if (pid == 0) return false;
    // The menu counts as dismissed once the opener has handed the file on.
    std::thread([pid, dismissed = std::move(dismissed)] {
        int status = 0;
        waitpid(pid, &status, 0);
        if (dismissed) dismissed();
    }).detach();
    return true;
}

// Document picker

DocumentPicker& DocumentPicker::shared() {
    return installedOr(gInstalledDocumentPicker);
}

void DocumentPicker::install(DocumentPicker* picker) {
    gInstalledDocumentPicker.store(picker);
}

// After false neither callback runs. After true the dialog may still fail to start, and that
// counts as cancelled, like any exit code other than 0.
bool DocumentPicker::present(const Request& request, Picked picked, Cancelled cancelled) {
    if (!Application::wantsWindow() || !isOnPath("zenity")) return false;
    std::vector<std::string> args = {"zenity", "--file-selection", "--title=Import"};
    // A newline replaces zenity's default separator "|", so one loop splits single and multiple
    // answers alike.
    if (request.multiple) args.insert(args.end(), {"--multiple", "--separator=\n"});
    std::thread([args = std::move(args), picked = std::move(picked), cancelled = std::move(cancelled)] {
        std::string output;
        if (!runCollectingOutput(args, output)) {
            if (cancelled) cancelled();
            return;
        }
        std::vector<std::filesystem::path> paths;
        // "/a\n/b\n" gives "/a" from 0 to 2 and "/b" from 3 to 5, then start is 6 and the loop
        // ends. Empty lines add no path.
        for (size_t start = 0; start < output.size();) {
            const size_t end = std::min(output.find('\n', start), output.size());
            if (end > start) paths.emplace_back(output.substr(start, end - start));
            start = end + 1;
        }
        if (picked) picked(std::move(paths));
    }).detach();
    return true;
}

// Music library

MusicLibrary& MusicLibrary::shared() {
    return installedOr(gInstalledMusicLibrary);
}

void MusicLibrary::install(MusicLibrary* library) {
    gInstalledMusicLibrary.store(library);
}

bool MusicLibrary::presentPicker(const PickerRequest&, Picked, Cancelled) {
    return false;
}

std::string MusicLibrary::fileExtensionOf(const std::string& assetUrl) const {
    const std::string path = assetUrl.substr(0, assetUrl.find_first_of("?#"));
    std::string extension = std::filesystem::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return extension;
}

// Refuses at once, on the caller's thread.
void MusicLibrary::exportAsset(const std::string&, const std::filesystem::path&, Exported done) {
    if (done) done(false, "There is no music library on this system.");
}

bool RecordingMusicLibrary::presentPicker(const PickerRequest& request, Picked picked, Cancelled cancelled) {
    std::lock_guard guard(lock_);
    requests_.push_back(request);
    // A second request replaces the callbacks of the first.
    picked_ = std::move(picked);
    cancelled_ = std::move(cancelled);
    return true;
}

void RecordingMusicLibrary::dismissPicker() {
    std::lock_guard guard(lock_);
    ++dismissCount_;
}

void RecordingMusicLibrary::exportAsset(const std::string& assetUrl, const std::filesystem::path& target,
                                        Exported done) {
    {
        std::lock_guard guard(lock_);
        // The target is recorded before the outcome is known, so exported() also lists failed
        // exports.
        exported_.push_back(target);
    }
    if (!exportError.empty()) {
        done(false, exportError);
        return;
    }
    constexpr std::string_view kScheme = "file://";
    const std::string source = assetUrl.rfind(kScheme, 0) == 0 ? assetUrl.substr(kScheme.size()) : assetUrl;
    std::error_code ec;
    // With `ec` a failed copy does not throw; its message goes to `done`.
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
    done(!ec, ec ? ec.message() : std::string());
}

std::vector<MusicLibrary::PickerRequest> RecordingMusicLibrary::requests() const {
    std::lock_guard guard(lock_);
    return requests_;
}

int RecordingMusicLibrary::dismissCount() const {
    std::lock_guard guard(lock_);
    return dismissCount_;
}

std::vector<std::filesystem::path> RecordingMusicLibrary::exported() const {
    std::lock_guard guard(lock_);
    return exported_;
}

void RecordingMusicLibrary::pick(std::vector<MediaItem> items) {
    Picked picked;
    {
        std::lock_guard guard(lock_);
        picked = picked_; // a late pick is answered again: the receiver ignores it
    }
    // Runs after lock_ is released, so the receiver may call dismissPicker(), which takes it.
    if (picked) picked(std::move(items));
}

void RecordingMusicLibrary::cancel() {
    Cancelled cancelled;
    {
        std::lock_guard guard(lock_);
        // Emptied as it is taken, so a second cancel() does nothing until another presentPicker().
        cancelled = std::exchange(cancelled_, nullptr);
    }
    if (cancelled) cancelled();
}

// Mail

MailComposer& MailComposer::shared() {
    return installedOr(gInstalledMailComposer);
}

void MailComposer::install(MailComposer* composer) {
    gInstalledMailComposer.store(composer);
}

// The caller learns of the refusal from the result alone, as the callback is dropped.
bool MailComposer::present(const MailMessage&, Finished) {
    return false;
}

} // namespace platform
