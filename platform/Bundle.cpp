/*
 * Treats a folder as a bundle: the constructor reads its property list once, and later lookups
 * answer from that copy or test paths under the root. The main bundle is found from the
 * environment, the executable's location or the source tree, while others come from a given folder
 * or from the binary image that contains an address. Filesystem queries use error codes, so a
 * failed query reads as not found instead of throwing.
 */
#include "platform/Bundle.h"

#include "platform/DynLib.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace platform {
namespace {

namespace stdfs = std::filesystem;

bool isFolder(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::is_directory(p, ec);
}

bool isFile(const stdfs::path& p) {
    std::error_code ec;
    return stdfs::is_regular_file(p, ec);
}

std::string lowerCase(std::string text) {
    // The cast matters because std::tolower is undefined for negative char values other than EOF.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool hasBundleExtension(const stdfs::path& folder) {
    const std::string extension = lowerCase(folder.extension().string());
    return extension == ".bundle" || extension == ".app" || extension == ".framework" ||
           extension == ".appex";
}

stdfs::path executableFolder() {
    std::error_code ec;
    const auto exe = stdfs::read_symlink("/proc/self/exe", ec);
    return ec ? stdfs::path() : exe.parent_path();
}

stdfs::path mainResources() {
    // A non-empty override wins without a check that the folder exists.
    if (const char* env = std::getenv("TONARO_RESOURCES"); env && *env) return env;
    if (const auto folder = executableFolder(); !folder.empty()) {
        // For an executable in /opt/x/bin this tries /opt/x/bin/resources, then /opt/x/resources.
        if (isFolder(folder / "resources")) return folder / "resources";
        if (isFolder(folder.parent_path() / "resources")) return folder.parent_path() / "resources";
    }
    return stdfs::path(TONARO_SOURCE_DIR) / "resources";
}

} // namespace

Bundle& Bundle::main() {
    static Bundle* bundle = new Bundle(mainResources()); // lives for the process
    return *bundle;
}

void Bundle::reopenMainForTesting() {
    // Assigns into the existing object, so references already obtained from main() stay valid and
    // see the new contents.
    main() = Bundle(mainResources());
}

Bundle::Bundle(stdfs::path root) : root_(std::move(root)) {
    // The Contents list is read only when the root one cannot be; having neither is not an error.
    if (auto info = PropertyList::readFile(root_ / "Info.plist"))
        info_ = std::move(*info);
    else if (auto contents = PropertyList::readFile(root_ / "Contents" / "Info.plist"))
        info_ = std::move(*contents);
}

std::optional<Bundle> Bundle::fromPath(const stdfs::path& folder) {
    // Any existing folder will do here; unlike isPackage(), no extension or property list is
    // required.
    if (folder.empty() || !isFolder(folder)) return std::nullopt;
    return Bundle(folder);
}

bool Bundle::isPackage(const stdfs::path& folder) {
    return hasBundleExtension(folder) && isFolder(folder) &&
           (isFile(folder / "Info.plist") || isFile(folder / "Contents" / "Info.plist"));
}

std::optional<Bundle> Bundle::forAddress(const void* address, int maxLevels) {
    const auto image = DynLib::imagePathOf(address);
    if (!image) return std::nullopt;
    std::error_code ec;
    // Normalising removes dot segments, so each step below climbs one real folder.
    stdfs::path candidate = stdfs::absolute(*image, ec).lexically_normal();
    if (ec) return std::nullopt;
    // Level 0 is the image file itself. For /a/Foo.appex/bin/x.so the package is reached at level
    // 2, and the innermost package wins.
    for (int level = 0; level <= maxLevels; ++level) {
        if (isPackage(candidate)) return Bundle(candidate);
        if (candidate == candidate.root_path() || !candidate.has_parent_path()) break;
        candidate = candidate.parent_path();
    }
    return std::nullopt;
}

std::optional<stdfs::path> Bundle::executablePath() const {
    std::string name = infoValue("CFBundleExecutable").asString();
    // A missing name, or one with a slash, falls back to the folder's name without its extension:
    // Foo.appex gives Foo.
    if (name.empty() || name.find('/') != std::string::npos) name = root_.stem().string();
    if (name.empty()) return std::nullopt;
    const stdfs::path program = root_ / name;
    if (!isFile(program)) return std::nullopt;
    return program;
}

std::optional<stdfs::path> Bundle::resourcePath(const std::string& name, const std::string& type,
                                                const std::string& subdir) const {
    std::string file = name;
    if (!type.empty()) {
        const std::string suffix = "." + type;
        // A name already ending in the type is kept, so "icon.png" with type "png" is not doubled.
        // The comparison is case-sensitive.
        if (!(file.size() > suffix.size() && file.ends_with(suffix))) file += suffix;
    }
    const stdfs::path p = (subdir.empty() ? root_ : root_ / subdir) / file;
    std::error_code ec;
    if (stdfs::exists(p, ec)) return p;
    return std::nullopt;
}

std::vector<stdfs::path> Bundle::pathsForResources(const std::string& type, const std::string& subdir) const {
    std::vector<stdfs::path> paths;
    const stdfs::path folder = subdir.empty() ? root_ : root_ / subdir;
    const std::string suffix = type.empty() ? "" : "." + type;
    std::error_code ec;
    // A missing folder sets ec and yields an empty list; an error midway ends the loop with the
    // paths found so far.
    for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        if (suffix.empty() || (name.size() > suffix.size() && name.ends_with(suffix)))
            paths.push_back(it->path());
    }
    // Directory iteration order is unspecified, so sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

PropertyList Bundle::infoValue(const std::string& key) const {
    // Returns a copy, or a default-constructed value when the key is absent.
    if (const PropertyList* v = info_.find(key)) return *v;
    return {};
}

std::string Bundle::identifier() const {
    return infoValue("CFBundleIdentifier").asString();
}

} // namespace platform
