#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tonaro {

/** The name of a numbered copy that the audio editor keeps of an edited WAV file in
    "Audio/Backup": "base Backup (n).wav" (undo copy n) or "base Backup (n)_RE.wav" (redo
    copy n). A name is taken apart as a whole, so the copies of "Loop" and of "Loop 2" or
    "Loop Backup (2)" never pass for each other. */
struct AudioCopyName {
    /** Base name of the edited file (its name without extension). */
    std::string base;
    /** Edit step n, at least 1. */
    uint32_t step = 0;
    bool redo = false;

    /** The parts of a copy's file name; none for any other name. */
    static std::optional<AudioCopyName> parse(const std::string& fileName);
    /** The file name of the copy. */
    std::string fileName() const;
};

} // namespace tonaro
