#pragma once
// A file manager of the case's home, for cases that write into the shared one's folders.

#include "Model/File/FileManager.h"

namespace tonaro::testing {

/** Made in the case's temporary home, it is the shared file manager while it lives: the folders
    a case writes into, and what the app keeps per file (a damaged preset reported once), are the
    case's own and not those of a case before it in the process. */
class OwnFileManager final {
public:
    OwnFileManager() { FileManager::setSharedInstanceForTesting(&files_); }
    ~OwnFileManager() { FileManager::setSharedInstanceForTesting(nullptr); }
    OwnFileManager(const OwnFileManager&) = delete;
    OwnFileManager& operator=(const OwnFileManager&) = delete;
    FileManager& files() { return files_; }

private:
    FileManager files_;
};

} // namespace tonaro::testing
