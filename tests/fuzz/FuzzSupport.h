#pragma once
// Shared parts of the fuzz harnesses: a temporary home made once per process (in memory when
// the system has a memory file system; removed at exit), and the input written to a file there
// for the readers that take a path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "Sonnery/Sound/SNSound.h"
#include "View/Popup/PopupController.h"
#include "platform/NamedException.h"
#include "platform/Paths.h"

namespace tonaro::fuzz {

/** Where the temporary home goes: memory (/dev/shm) when there is one, so that the input
    files written for every run cost no disk work; else the temporary folder. */
inline std::filesystem::path homeParent() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

/** The process's temporary TONARO_HOME, created on first use. */
inline const std::filesystem::path& home() {
    static const std::filesystem::path path = [] {
        std::string pattern = (homeParent() / "tonaro-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        ::setenv("TONARO_HOME", pattern.c_str(), 1);
        platform::resetAppHomeForTesting();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(home(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

/** The home's Documents folder with a Songs folder in it: the Wi-Fi server's document root. */
inline const std::filesystem::path& documentsRoot() {
    static const std::filesystem::path root = [] {
        const auto folder = home() / "Documents";
        std::filesystem::create_directories(folder / "Songs");
        return folder;
    }();
    return root;
}

/** Writes the input to `folder`/`name` (the folder created) and answers the path. */
inline std::filesystem::path writeInput(const uint8_t* data, size_t size, const std::filesystem::path& folder,
                                        const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

/** Closes the popups a refusal showed, so that they do not pile up over the runs. */
inline void closePopups() {
    PopupController& popups = PopupController::sharedInstance();
    for (const auto& popup : popups.popups()) popups.closePopup(popup);
}

/** Loads a sound's data as playing it would, then lets it go. */
inline void loadAndUnload(SNSound& sound) {
    try {
        sound.load();
    } catch (const platform::NamedException&) {
    }
    sound.unload();
}

} // namespace tonaro::fuzz
