#pragma once
// The "Diagnostics" folders whose named subfolders switch on developer and diagnostic behaviour
// (for example "dump_xmls" and "rejected_plugins").

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
}

/** The first existing folder of: base/../Diagnostics/name, base/../../Diagnostics/name, and
    Diagnostics/name in the user domain's Quarvi preferences folder; true with it in `folder`.
    False, `folder` unchanged, when none exists. */
bool ObtainSpecificDiagnosticsFolder(const qrQuarviV12_6_0_140::FM::ZCStPath& base, const char* name,
                                     qrQuarviV12_6_0_140::FM::ZCStPath& folder);
bool IsExistSpecificDiagnosticsFolder(const qrQuarviV12_6_0_140::FM::ZCStPath& base, const char* name);
