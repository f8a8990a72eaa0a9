#pragma once
// A user of the inner-process dictionary: asks it for named items made and destroyed by the
// owner's create and dispose functions.

#include <cstdint>

#include "quarvilib/foundation/utils/ZUValidatable.h"
#include "quarvilib/keplow/InnerProcessDictionary.h"

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
}

namespace qrQuarviV12_6_0_140::Utils {

/** The dictionary is linked into the process, so a client is always bound (error code 0).
    Used by one thread at a time; the dictionary serialises its items. */
class ZCInnerProcessDictionaryClient : public ZUValidatable {
public:
    using CreateFunc = InnerProcessCreateFunc;
    using DisposeFunc = InnerProcessDisposeFunc;

    ZCInnerProcessDictionaryClient(CreateFunc create, DisposeFunc dispose, int64_t refCon);
    ZCInnerProcessDictionaryClient(const ZCInnerProcessDictionaryClient&) = delete;
    ZCInnerProcessDictionaryClient& operator=(const ZCInnerProcessDictionaryClient&) = delete;

    /** The item of that name, made by the create function when there is none; one more user. */
    int32_t GetDictionaryItem(const char* name, int64_t& value);
    /** One user less; the last one makes the dictionary call the dispose function. */
    int32_t DisposeDictionaryItem(const char* name);
    /** The item is never disposed. */
    int32_t DictionaryItemIgnoreRelease(const char* name);
    /** The item's reference value and number of users. */
    int32_t GetDictionaryItemInfo(const char* name, int64_t& refCon, uint64_t& numUsers);
    /** Appends a listing of the whole dictionary to the file (made when missing): "---" and
        " !title" (when a title is given), per item its name and ": ", then its value, refcon
        and num-users on indented lines, and a final line feed. 0 when every item was listed. */
    int32_t ReportDictionaryItems(const FM::ZCStPath& file, const char* title);

    int64_t GetRefCon() const { return fRefCon; }
    /** Items asked for less items given back through this client. */
    int32_t GetItemCount() const { return fItemCount; }

protected:
    CreateFunc fCreate;
    DisposeFunc fDispose;
    int64_t fRefCon;
    int32_t fItemCount = 0;
};

} // namespace qrQuarviV12_6_0_140::Utils
