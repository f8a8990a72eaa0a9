#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonaro {

/** Makes the bundle's factory content: every archive that the file manager's factory
    update installs ("name.dat", a zip archive) and the factory instrument files. */
class FactoryArchives final {
public:
    using Path = std::filesystem::path;

    /** Names of the archives, without the "dat" extension, in the order they are made. */
    static std::vector<std::string> names();
    /** The file names that writeAll() puts into the bundle. */
    static std::vector<std::string> bundleFileNames();

    /** Makes everything in `scratch` and then moves each finished file into `bundle`,
        replacing the one there, so that a reader never sees half a file. False when a
        part could not be made; what was finished before is in place. */
    static bool writeAll(const Path& bundle, const Path& scratch);
    /** Makes the archive `name` in `folder`; `scratch` holds its files on the way. */
    static bool writeArchive(const std::string& name, const Path& folder, const Path& scratch);

private:
    static bool zipFolder(const Path& contents, const Path& archive);
};

} // namespace tonaro
