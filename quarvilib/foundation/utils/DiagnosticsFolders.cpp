#include "quarvilib/foundation/utils/DiagnosticsFolders.h"

#include "quarvilib/foundation/files/ZCStPath.h"

using qrQuarviV12_6_0_140::FM::ZCStPath;

namespace {

ZCStPath Candidate(int index, const ZCStPath& base, const char* name) {
    using namespace qrQuarviV12_6_0_140::FM;
    ZCStPath folder = index == 0   ? ZCStPath(base, "../Diagnostics")
                      : index == 1 ? ZCStPath(base, "../../Diagnostics")
                                   : ZCStPath(eUserDomain, eQuarviPreferencesFolder, "Diagnostics");
    folder.Append(name);
    return folder;
}

constexpr int kCandidates = 3;

} // namespace

bool ObtainSpecificDiagnosticsFolder(const ZCStPath& base, const char* name, ZCStPath& folder) {
    for (int index = 0; index < kCandidates; ++index) {
        ZCStPath candidate = Candidate(index, base, name);
        if (candidate.IsFolder()) {
            folder = candidate;
            return true;
        }
    }
    return false;
}

bool IsExistSpecificDiagnosticsFolder(const ZCStPath& base, const char* name) {
    ZCStPath found;
    return ObtainSpecificDiagnosticsFolder(base, name, found);
}
