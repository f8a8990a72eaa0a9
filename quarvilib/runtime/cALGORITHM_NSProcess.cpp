/*
 * Finds the code file for a processor and operating system in the plug-in's bundle, tells its size
 * and copies its content. Both public calls look the file up afresh, and a caller needs the size
 * first, because the copy is given no buffer length.
 */
#include "quarvilib/runtime/cALGORITHM.h"

#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/ZCStFileRead.h"
#include "quarvilib/foundation/resources/RM.h"

namespace qrQuarviV12_6_0_140 {

bool cALGORITHM::NSProcessCodeFile(int processorType, int osType, FM::ZCStPath& file) const {
    // The resource type serves as the file name; an empty one means there is nothing to look for.
    const ZCFixedString<31> name = ObtainProcessCodeResourceType(processorType, osType);
    FM::ZCStPath bundle, folder;
    if (name.empty() || RM::GetContainerPath(ResourceContainer(), bundle) != 0 ||
        FM::GetPathToBundleLinux64Folder(bundle, folder) != 0)
        return false;
    file = FM::ZCStPath(folder, name.c_str());
    return file.IsFile();
}

std::size_t cALGORITHM::GetNSProcessSize(int processorType, int osType) const {
    FM::ZCStPath file;
    if (!NSProcessCodeFile(processorType, osType, file)) return 0;
    FM::ZCStFileRead code(file);
    const uint64_t bytes = code.GetFileSize();
    // 0 stands both for a missing file and for a failed size query.
    return code.GetErrorCode() == 0 ? std::size_t(bytes) : 0;
}

int cALGORITHM::RetrieveNSProcessCode(int processorType, int osType, char* destination) const {
    // destination must have room for GetNSProcessSize bytes.
    if (destination == nullptr) return kWrongFHRequest;
    FM::ZCStPath file;
    if (!NSProcessCodeFile(processorType, osType, file)) return -1;
    FM::ZCStFileRead code(file);
    const uint64_t bytes = code.GetFileSize();
    if (const int sized = code.GetErrorCode(); sized != 0) return sized;
    uint64_t read = 0;
    return code.Read(destination, bytes, read);
}

} // namespace qrQuarviV12_6_0_140
