// The plug-in runtime's folder order files ("List Order" YAML): any text gives an order list or
// the read-failure code, and a folder listed with it as its order file still lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFolderIterator.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

/** A folder of the process (a.xps, b.txt, a sub-folder S) whose order file each input becomes;
    removed at exit. */
const std::filesystem::path& listedFolder() {
    // Never destroyed, so that the exit handler that removes it may still read it.
    static const std::filesystem::path* folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarvilib-order-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* made = new std::filesystem::path(pattern);
        std::filesystem::create_directories(*made / "S");
        for (const char* name : {"a.xps", "b.txt", "S/c.xps"})
            std::ofstream(*made / name) << "x";
        return made;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZTItemOrderList order;
    std::istringstream stream(text);
    const int32_t read = ZCStFolderIterator::ReadItemOrderFromIstream(stream, order);
    if (read != eNoErr && read != eFMReadFailed) __builtin_trap();

    std::ofstream(listedFolder() / "List Order.txt", std::ios::binary | std::ios::trunc) << text;
    std::vector<SFolderItem> tree;
    OnlyFoldersXPSAndText filter;
    const int32_t listed = ZCStFolderIterator::GetFolderTree(ZCStPath(listedFolder().c_str()), filter, tree,
                                                             "List Order.txt", false);
    if (listed != read || tree.size() != 3) __builtin_trap(); // the order file itself is left out
    std::vector<ZCStPath> files;
    int counter = 0;
    ZCStFolderIterator::SetIDsAndGetFlatFolderList(tree, files, counter);
    if (counter != 3 || files.size() != 3) __builtin_trap();
    return 0;
}
