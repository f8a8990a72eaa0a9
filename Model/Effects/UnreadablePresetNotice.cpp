/*
 * Logs each preset that could not be applied, and tells the user about it once per path.
 */
#include "Model/Effects/UnreadablePresetNotice.h"

#include <cstdio>

#include "Model/File/FileManager.h"
#include "Model/File/FileRefusalNotice.h"

namespace tonaro {

UnreadablePresetNotice& UnreadablePresetNotice::sharedInstance() {
    static UnreadablePresetNotice notice;
    return notice;
}

void UnreadablePresetNotice::report(const std::filesystem::path& preset, const std::string& reason) {
    std::fprintf(stderr, "preset not applied: %s: %s\n", preset.c_str(), reason.c_str());
    {
        // The lock covers only the set, so showing the notice does not hold up other reporting
        // threads.
        std::lock_guard guard(lock_);
        if (!reported_.insert(preset).second) return;
    }
    const std::filesystem::path effects = FileManager::sharedInstance().effectDir();
    const std::filesystem::path shown = preset.lexically_relative(effects);
    // A preset inside the effects folder appears as its subpath, such as "a/b"; one outside, where
    // the relative path is empty or starts with "..", by file name alone.
    FileRefusalNotice::showDamaged((shown.empty() || *shown.begin() == "..") ? preset.filename().string()
                                                                              : shown.string());
}

} // namespace tonaro
