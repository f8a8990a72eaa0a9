#pragma once
// Bundles: the app's resources/ tree and folders with an Info.plist.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PropertyList.h"

namespace platform {

class Bundle final {
public:
    /** The app's resources: TONARO_RESOURCES, else resources/ beside or above the
        executable, else the source tree's resources/. */
    static Bundle& main();
    /** The app's resources looked up again (TONARO_RESOURCES may have changed), for a test
        that gives the app resources of its own and then gives them back. No thread may read
        main() meanwhile. */
    static void reopenMainForTesting();
    explicit Bundle(std::filesystem::path root);
    /** The bundle of an existing folder; none for a path where no folder is. */
    static std::optional<Bundle> fromPath(const std::filesystem::path& folder);
    /** A folder with a bundle extension ("bundle", "app", "framework", "appex", in any
        case) that holds an Info.plist, at its top or in Contents/. */
    static bool isPackage(const std::filesystem::path& folder);
    /** The package around the loaded image that holds `address`: the image's folder and
        then up to `maxLevels` folders above it, the first that isPackage; none when no image
        holds the address or no package is found below the root. */
    static std::optional<Bundle> forAddress(const void* address, int maxLevels = 129);

    const std::filesystem::path& path() const { return root_; }
    /** The file `name`.`type` (type may be empty or already in name) in `subdir`, if present. */
    std::optional<std::filesystem::path> resourcePath(const std::string& name, const std::string& type,
                                                      const std::string& subdir = {}) const;
    /** All files with extension `type` in `subdir`, sorted by name. */
    std::vector<std::filesystem::path> pathsForResources(const std::string& type,
                                                         const std::string& subdir = {}) const;
    /** A value of the bundle's Info.plist; None when absent. */
    PropertyList infoValue(const std::string& key) const;
    std::string identifier() const;
    /** The bundle's program: the file named by the Info.plist's CFBundleExecutable, else
        the folder's name without its extension (Name.bundle/Name, X.framework/X), at the
        bundle's top; none when no such file is there. */
    std::optional<std::filesystem::path> executablePath() const;

private:
    std::filesystem::path root_;
    PropertyList info_; // the Info.plist, read at construction
};

} // namespace platform
