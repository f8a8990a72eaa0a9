// The plug-in runtime's zip reading: any file opens or answers libzip's error, and every entry
// the iterator names reads, or answers the read-failure code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileReadFromZip.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/files/ZCStZipFileIterator.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

/** Where each input is written; the folder is removed at exit. */
const std::filesystem::path& inputFile() {
    // Never destroyed, so that the exit handler that removes its folder may still read it.
    static const std::filesystem::path* file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-zip-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return new std::filesystem::path(std::filesystem::path(pattern) / "input.zip");
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(file->parent_path(), ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return *file;
}

void check(int32_t code) {
    if (code != eNoErr && code != eFMReadFailed) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(inputFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), size);
    const ZCStPath archive(inputFile().c_str());
    const ZCStFileReadFromZip zip(archive);
    ZCStZipFileIterator iterator(archive);
    if (zip.IsValidSelf() != iterator.IsValidSelf()) __builtin_trap();
    if (!zip.IsValidSelf() && zip.GetErrorCode() <= 0) __builtin_trap();
    ZTZipEntryName name;
    int entries = 0;
    while (iterator.GetNextItemFromZip(name) && entries++ < 64) {
        Utils::ZCStMemObj buffer;
        check(zip.ReadToZCStMemObj(name.c_str(), buffer));
        std::string text;
        check(zip.ReadToStdString(name.c_str(), text));
        uint64_t compressed = 0, length = 0;
        zip.GetEntrySize(name.c_str(), compressed, length);
        if (!IsFileInZip(archive, name.c_str())) __builtin_trap();
    }
    return 0;
}
