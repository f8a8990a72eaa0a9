#pragma once
// Named on/off switches of experimental and developer behaviour, read from "FeatureFlags.yaml" in
// the user's preferences folder.

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** Cheap to make; rereads the file on every query. A missing file, a missing flag or an
    unreadable file gives the caller's default. Not shared between threads. */
class ZCFeatureFlagsScanner {
public:
    /** Resolves the file's path, creating the preferences folder when missing; 0 or the path's
        error code (then nothing is stored). */
    int SetFeatureFlagFilePath();
    /** The flag's value as written, or `defaultText`; both cut at 63 characters. Answers the
        default until the path is resolved. */
    ZCFixedString<63> GetFeatureValue(const char* flagName, const char* defaultText) const;
    /** The first query resolves the path once; later files are not seen by this reader. */
    bool IsFeatureFlagEnabled(const char* flagName, bool defaultValue);

private:
    FM::ZCStPath fFilePath;
    bool fFileExists = false;
    bool fPathResolved = false;
};

} // namespace qrQuarviV12_6_0_140
