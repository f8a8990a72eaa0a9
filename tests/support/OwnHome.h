#pragma once
// A temporary home whose file manager is the shared one while it lives, for a test that must
// change (or mount a file system over) folders that the shared file manager names: no other
// test, in this process or another, sees them. Made first (a fixture's first base), it holds
// the home of everything the fixture makes.

#include "Model/File/FileManager.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

class OwnHome {
public:
    OwnHome() { FileManager::setSharedInstanceForTesting(&files_); }
    ~OwnHome() { FileManager::setSharedInstanceForTesting(nullptr); }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;
    const std::filesystem::path& path() const { return home_.path(); }

private:
    TempHome home_;
    FileManager files_; // after the home: its folders are the home's
};

} // namespace tonaro::testing
