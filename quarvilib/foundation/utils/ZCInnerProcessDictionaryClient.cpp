/*
 * Passes requests to the process-wide dictionary functions, adding the client's create or dispose
 * function and reference value where an item is taken or given back. Those two calls also move
 * fItemCount, which is local to this client, while the number of users comes from the dictionary
 * itself. The report walks the items by index and appends a text listing to a file.
 */
#include "quarvilib/foundation/utils/ZCInnerProcessDictionaryClient.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/files/FileSystemObjects.h"
#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::Utils {
namespace {

constexpr std::size_t kNameBufferBytes = 1024;

/** Closes the report file on every way out. */
struct ReportFile {
    std::FILE* file;
    ~ReportFile() {
        // fclose must not be given null, which is what a failed fopen leaves here.
        if (file != nullptr) std::fclose(file);
    }
};

int32_t listItems(std::FILE* out) {
    // Read once before the loop. The first name or info that can't be read ends the listing with
    // its code, after a line in the file that says so.
    const uint64_t count = ::GetDictionaryNumItems();
    for (uint64_t index = 0; index < count; ++index) {
        char name[kNameBufferBytes];
        if (const int result = ::GetDictionaryItemNameFromIndex(index, sizeof name, name); result != 0) {
            std::fprintf(out, "failed in index%" PRIu64 "\n", index);
            return result;
        }
        std::fprintf(out, "%s: \n", name);
        int64_t value = 0;
        int64_t refCon = 0;
        uint64_t users = 0;
        if (const int result = ::GetDictionaryItemInfo(name, &value, &refCon, &users); result != 0) {
            std::fprintf(out, "    error-getting-info: %d\n", result);
            return result;
        }
        std::fprintf(out, "    value: %" PRId64 "\n    refcon: %" PRId64 "\n    num-users: %" PRIu64 "\n",
                     value, refCon, users);
    }
    return eNoErr;
}

} // namespace

ZCInnerProcessDictionaryClient::ZCInnerProcessDictionaryClient(CreateFunc create, DisposeFunc dispose,
                                                               int64_t refCon)
    : ZUValidatable(eNoErr), fCreate(create), fDispose(dispose), fRefCon(refCon) {}

int32_t ZCInnerProcessDictionaryClient::GetDictionaryItem(const char* name, int64_t& value) {
    ++fItemCount;
    // The :: is needed because the member of the same name would otherwise hide the dictionary's
    // function. The count above goes up whatever the result.
    return ::GetDictionaryItem(name, fCreate, fRefCon, &value);
}

int32_t ZCInnerProcessDictionaryClient::DisposeDictionaryItem(const char* name) {
    --fItemCount;
    return ::ReleaseDictionaryItemRefCon(name, fRefCon, fDispose);
}

int32_t ZCInnerProcessDictionaryClient::DictionaryItemIgnoreRelease(const char* name) {
    return ::DictionaryItemIgnoreRelease(name);
}

int32_t ZCInnerProcessDictionaryClient::GetDictionaryItemInfo(const char* name, int64_t& refCon,
                                                              uint64_t& numUsers) {
    int64_t value = 0;
    return ::GetDictionaryItemInfo(name, &value, &refCon, &numUsers);
}

int32_t ZCInnerProcessDictionaryClient::ReportDictionaryItems(const FM::ZCStPath& file, const char* title) {
    return CatchErrorCodes([&]() -> int32_t {
        if (!file.IsUsable()) return file.GetErrorCode();
        // Mode "a" makes a missing file but not its folder, so the folder comes first; if it is
        // still missing, fopen fails and the result is eFMWriteFailed.
        FM::CreateFolder(file.GetParent());
        ReportFile report{std::fopen(file.c_str(), "a")};
        if (report.file == nullptr) return eFMWriteFailed;
        std::fputs("---", report.file);
        if (title != nullptr && title[0] != '\0') std::fprintf(report.file, " !%s", title);
        std::fputc('\n', report.file);
        const int32_t result = listItems(report.file);
        // Written after a failed listing too, so a blank line parts this report from the next one.
        std::fputc('\n', report.file);
        return result;
    });
}

} // namespace qrQuarviV12_6_0_140::Utils
