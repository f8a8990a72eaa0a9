#include "Model/File/FileManager.h"

#include <string_view>
#include <system_error>

#include "platform/Paths.h"

namespace tonaro {

namespace {

constexpr std::string_view kInvalidFileNameCharacters = "/\\?:%*|\"<>[];&^+=,.";
constexpr std::string_view kWhiteSpace = " \t\n\r\v\f";

} // namespace

FileManager& FileManager::sharedInstance() {
    static FileManager instance;
    return instance;
}

std::optional<std::string> FileManager::getValidFileName(const std::optional<std::string>& name) const {
    if (!name || name->empty()) return name;
    std::string cleaned;
    cleaned.reserve(name->size());
    for (char c : *name)
        if (kInvalidFileNameCharacters.find(c) == std::string_view::npos) cleaned.push_back(c);
    const size_t first = cleaned.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos) return std::string();
    const size_t last = cleaned.find_last_not_of(kWhiteSpace);
    return cleaned.substr(first, last - first + 1);
}

std::filesystem::path FileManager::tempDir() const {
    return platform::temporaryFolder();
}

bool FileManager::copyPath(const std::filesystem::path& from, const std::filesystem::path& to,
                           bool overwrite) const {
    std::error_code error;
    if (from == to) return std::filesystem::exists(from, error);
    const auto options =
        overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
    return std::filesystem::copy_file(from, to, options, error) && !error;
}

} // namespace tonaro
