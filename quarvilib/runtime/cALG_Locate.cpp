// Where the host placed the DSP code, and where the native process library is.
#include <algorithm>
#include <iterator>

#include "quarvilib/foundation/files/BundlePaths.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/runtime/ZPAPI_1_LocateInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr ZCFourCC kUnknownType(0x3F3F3F3Fu); // "????"
constexpr std::size_t kPathCapacity = 1023;

} // namespace

// The states and coefs offsets go to fMemory, the rest stays here. GetNativeProcessDLLPath tests
// fHardwareType, so its answer depends on this call having come first.
int cALGORITHM::Locate(const ZPAPI_1::LocateInfo& info, void* a, void* b) {
    (void)a;
    (void)b;
    fHardwareType = info.hardwareType;
    fCodeOffset = info.codeOffset;
    fMemory.SetStatesOfs(info.statesOffset);
    fMemory.SetCoefsOfs(info.coefsOffset);
    fIdleCodeOffset = info.idleCodeOffset;
    return 0;
}

// Reports that there is no native library, whatever the hardware; `text` may be null.
int cALGORITHM::GetNativeProcessResourceType(ZCFourCC& type, ZCFixedStringBase* text) const {
    type = kUnknownType;
    if (text != nullptr) *text = "x86 (Generic)";
    return kNoNativeProcessDLL;
}

int cALGORITHM::GetNativeProcessDLLPath(ZCFixedStringBase& path, ZCFourCC& type) const {
    // The placeholders are written first, so they remain when the hardware type is not a native
    // one or the lookup fails.
    type = kUnknownType;
    path = "x64 (Generic)";
    const bool native = std::find(std::begin(kNativeHardwareTypes), std::end(kNativeHardwareTypes), fHardwareType) !=
                        std::end(kNativeHardwareTypes);
    return native ? GetNativeProcessDetails(type, path) : kNoNativeProcessDLL;
}

// Goes from container to bundle folder to executable and returns the first error; `path` changes
// only when all three steps succeed.
int cALGORITHM::GetNativeProcessDetails(ZCFourCC& type, ZCFixedStringBase& path) const {
    (void)type;
    FM::ZCStPath container, bundle, executable;
    if (const int found = RM::GetContainerPath(ResourceContainer(), container); found != 0) return found;
    if (const int found = FM::GetPathToBundleDLLFolder(container, bundle); found != 0) return found;
    const int result = FM::GetPathToBundleMainExecutable(bundle, executable);
    if (result == 0) path = executable.c_str();
    return result;
}

int cALGORITHM::GetPathToNativeProcessDLL(FM::ZCStPath& path) {
    ZCFixedString<kPathCapacity> text;
    ZCFourCC type;
    const int result = GetNativeProcessDLLPath(text, type);
    // Assigned on failure too, with the placeholder text in it, so a caller must check the result
    // before using the path.
    path = FM::ZCStPath(text.c_str());
    return result;
}

} // namespace qrQuarviV12_6_0_140
