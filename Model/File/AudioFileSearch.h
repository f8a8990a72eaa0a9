#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonaro {

/** Finds the audio file a region of a project asks for and puts it in the project's
    "Audio" folder: the file itself, an MP3 or M4A of the same base name converted to WAV,
    or a copy kept under an undo name, in the trash or in the global "User" audio folder.
    A moved file takes its cache file and its backups along. */
class AudioFileSearch final {
public:
    using Path = std::filesystem::path;

    /** The path in the project's "Audio" folder; nothing when no source exists. */
    static std::optional<Path> find(const std::string& fileName, const std::string& projectName,
                                    float sampleRate);
    /** Renames the WAV backups of `source` in the open project's "Audio/Backup" folder to
        the base name of `newName`. */
    static void renameUndoFiles(const Path& source, const std::string& newName);

private:
    /** Converts "base.ext" beside the candidate to the candidate; false when it is missing
        or the conversion raised. */
    static bool convertSibling(const Path& candidate, const std::string& extension, float sampleRate);
    /** The first existing copy under an undo name, in the audio folder or the trash. */
    static std::optional<Path> findUndoSource(const Path& audioFolder, const std::string& fileName);
    /** The first existing copy in the trash or the global "User" audio folder. */
    static std::optional<Path> findTrashedSource(const std::string& fileName, const std::string& projectName);
    /** Moves the source and its cache file to the candidate; false when the source could
        not be moved. */
    static bool moveIntoPlace(const Path& source, const Path& candidate);
    /** Gives the backups "<old> Backup (n)..." of the project the candidate's base name. */
    static void renameBackups(const Path& source, const Path& candidate, const std::string& projectName);
    /** Moves the backups of `oldBase` in the folder to `newBase`; answers how many. */
    static int renameBackupsOf(const Path& folder, const std::string& oldBase, const std::string& newBase);
};

} // namespace tonaro
