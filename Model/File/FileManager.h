#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tonaro {

/** The app's file management of the Documents folder. Minimal form: the file-name
    cleaning that track names need; folders and file operations come with file management. */
class FileManager {
public:
    static FileManager& sharedInstance();

    /** The name without / \ ? : % * | " < > [ ] ; & ^ + = , . and then without white space
        and line breaks at both ends; no name and an empty name come back as they are. */
    std::optional<std::string> getValidFileName(const std::optional<std::string>& name) const;
    /** The app's temporary folder. */
    std::filesystem::path tempDir() const;
    /** Copies a file; with overwrite an existing target is replaced. */
    bool copyPath(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite) const;
};

} // namespace tonaro
