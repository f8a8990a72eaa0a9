// Minimal form of the project's audio-file housekeeping and instrument loading, which the
// loading, saving and undo operations call: each does nothing yet.

#include "Model/Project/Project.h"

namespace tonaro {

void Project::trashUnusedAudioFiles() {}

void Project::deleteUnusedCacheFiles() {}

void Project::copyAudioFilesToAudioDirForProject(const std::string& /*projectPath*/) {}

void Project::loadRequiredInstr() {}

} // namespace tonaro
