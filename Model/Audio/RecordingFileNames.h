#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonaro {

class FileManager;

/** Names of a recorded take: "<track name> (1).wav" in the project's audio folder, or the
    next duplicate of it, written under the same name with a leading "." until the take is
    closed. The track name passes the file manager's valid-name filter first, so it can
    never lead out of the folder. */
class RecordingFileNames final {
public:
    using Path = std::filesystem::path;

    struct Paths {
        /** The name the take gets once closed. */
        Path visible;
        /** The name it is written under. */
        Path hidden;
    };

    /** The first duplicate whose visible and hidden names are both free, so that closing
        the take never replaces another file. */
    static Paths forTrack(const Path& audioDir, const std::optional<std::string>& trackName,
                          const FileManager& files);
    /** The file name begins with ".". */
    static bool isHidden(const Path& path);
    /** The path without the leading "." of its file name. */
    static Path visiblePathOf(const Path& hidden);
};

} // namespace tonaro
