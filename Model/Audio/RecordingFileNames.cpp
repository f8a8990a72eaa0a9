#include "Model/Audio/RecordingFileNames.h"

#include "Model/File/FileManager.h"

namespace tonaro {

namespace {

RecordingFileNames::Path hiddenPathOf(const RecordingFileNames::Path& visible) {
    return visible.parent_path() / ("." + visible.filename().string());
}

} // namespace

RecordingFileNames::Paths RecordingFileNames::forTrack(const Path& audioDir,
                                                       const std::optional<std::string>& trackName,
                                                       const FileManager& files) {
    const std::string name = files.getValidFileName(trackName).value_or("");
    Path visible = audioDir / (name + " (1).wav");
    // The hidden name first: a take that ends meanwhile is renamed from it to the visible one,
    // which the second look then finds.
    while (FileManager::pathExists(hiddenPathOf(visible)) || FileManager::pathExists(visible))
        visible = FileManager::getNextDuplicatePathOf(visible);
    return {visible, hiddenPathOf(visible)};
}

bool RecordingFileNames::isHidden(const Path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

RecordingFileNames::Path RecordingFileNames::visiblePathOf(const Path& hidden) {
    if (!isHidden(hidden)) return hidden;
    return hidden.parent_path() / hidden.filename().string().substr(1);
}

} // namespace tonaro
