// Developer dumps of the algorithm's process memory: states, coefficients, code and externals.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "quarvilib/gui/PluginViewManagerAlertBox.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

using namespace ZPAPI_PROCESS_MEMORY;

namespace {

constexpr ZCFourCC kLMemSpace(0x4C4D454Du); // "LMEM"
constexpr const char* kWordsHeader = " ===  index: int32_t = double = hex   ====\n";
constexpr const char* kCodeHeader = " ===  index: hex   ====\n";
constexpr const char* kNativeProgram = "Invalid request to read program memory in native";
constexpr const char* kInvalidKind = "Invalid DSP type to dump";

const char* DumpTitle(int kind) {
    switch (kind) {
        case cALGORITHM::eDumpStates: return cALGORITHM::kStatesTitle;
        case cALGORITHM::eDumpCoefs: return cALGORITHM::kCoefsTitle;
        case cALGORITHM::eDumpProgram: return cALGORITHM::kProgramTitle;
        default: return "";
    }
}

uint32_t RawWord(const uint8_t* at) {
    uint32_t raw = 0;
    std::memcpy(&raw, at, sizeof raw);
    return raw;
}

} // namespace

bool cALGORITHM::dumpArea(int kind, int& space, int& offset, int& count) const {
    switch (kind) {
        case eDumpStates: space = kStatesSpace, offset = GetStatesOfs(), count = int(DSPReqRes().internalX); return true;
        case eDumpCoefs: space = kCoefsSpace, offset = GetCoefsOfs(), count = int(DSPReqRes().internalY); return true;
        case eDumpProgram: space = kCodeSpace, offset = GetCodeOfs(), count = int(DSPReqRes().internalP); return true;
        default: return false;
    }
}

int cALGORITHM::readWords(int space, int address, int count, int64_t extRefCon, std::vector<uint8_t>& words) const {
    const std::size_t wordSize = std::size_t(fMemory.GetDSPWordSize());
    words.clear();
    if (count <= 0) return 0;
    Buffer* buffer = fMemory.NewBuffer(space, fMemory.ReadOperation(), space == kCoefsSpace ? 1 : 0, address, count,
                                       extRefCon);
    if (buffer == nullptr) return -1;
    const int sent = fMemory.SendBuffers(buffer, kExecuteStandBy);
    if (sent == 0) {
        const auto* data = static_cast<const uint8_t*>(buffer->data);
        words.assign(data, data + std::size_t(count) * wordSize);
    }
    fMemory.FreeBuffers(buffer);
    return sent;
}

std::string cALGORITHM::formatWords(const std::vector<uint8_t>& words, int firstIndex, bool codeOnly) const {
    const std::size_t wordSize = std::size_t(fMemory.GetDSPWordSize());
    std::string text;
    char line[128];
    for (std::size_t at = 0, index = std::size_t(firstIndex); at + wordSize <= words.size(); at += wordSize, ++index) {
        const uint32_t raw = RawWord(&words[at]);
        if (codeOnly) {
            std::snprintf(line, sizeof line, "%zu: 0x%08" PRIX32 "\n", index, raw);
        } else {
            int32_t integer = 0;
            double fraction = 0.0;
            fMemory.Converters().unconvertInt(&words[at], integer);
            fMemory.Converters().unconvertFrac(&words[at], fraction);
            std::snprintf(line, sizeof line, "%zu: %" PRId32 " = %g = 0x%08" PRIX32 "\n", index, integer, fraction, raw);
        }
        text += line;
    }
    return text;
}

std::string cALGORITHM::formatExternalWords(const std::vector<uint8_t>& words) const {
    const std::size_t wordSize = std::size_t(fMemory.GetDSPWordSize());
    std::string text = "===== index: int: double: =====\n";
    char line[96];
    for (std::size_t at = 0, index = 0; at + wordSize <= words.size(); at += wordSize, ++index) {
        int32_t integer = 0;
        double fraction = 0.0;
        fMemory.Converters().unconvertInt(&words[at], integer);
        fMemory.Converters().unconvertFrac(&words[at], fraction);
        std::snprintf(line, sizeof line, "%zu: %" PRId32 ": %g\n", index, integer, fraction);
        text += line;
    }
    return text;
}

int cALGORITHM::showDump(const char* title, const std::string& text) const {
    PluginViewManager::ZCAlertBoxOptions options;
    options.title = title;
    options.message = text.c_str();
    options.okCaption = "Ok";
    options.view = GetNativePluginView();
    return PluginViewManager::AlertBox(options);
}

int cALGORITHM::DumpDSP(int kind) {
    int space = 0, offset = 0, count = 0;
    if (!dumpArea(kind, space, offset, count)) return -1;
    if ((kind == eDumpCoefs && IsNative() && !IsFarhost()) || (kind == eDumpProgram && IsNative())) return -1;
    std::vector<uint8_t> words;
    const int result = readWords(space, offset, count, 0, words);
    if (result == 0) formatWords(words, 0, kind == eDumpProgram);
    return result;
}

int cALGORITHM::DumpDSPToScreen(int kind, int page, int pageSize) {
    int space = 0, offset = 0, count = 0;
    if (!dumpArea(kind, space, offset, count)) return showDump("", kInvalidKind);
    if (kind == eDumpProgram && IsNative()) return showDump(kProgramTitle, kNativeProgram);
    const long first = std::clamp(long(page) * long(pageSize), 0L, long(count));
    const long last = std::clamp((long(page) + 1) * long(pageSize), first, long(count));
    const std::size_t wordSize = std::size_t(fMemory.GetDSPWordSize());
    std::vector<uint8_t> words;
    if (kind == eDumpCoefs && IsNative() && !IsFarhost()) {
        const std::vector<uint8_t>& image = CoefImage(GetActiveSetup());
        const std::size_t from = std::min(image.size(), std::size_t(first) * wordSize);
        const std::size_t to = std::min(image.size(), std::size_t(last) * wordSize);
        words.assign(image.begin() + long(from), image.begin() + long(to));
    } else if (const int result = readWords(space, offset + int(first), int(last - first), 0, words)) {
        return result;
    }
    const bool codeOnly = kind == eDumpProgram;
    return showDump(DumpTitle(kind), (codeOnly ? kCodeHeader : kWordsHeader) + formatWords(words, int(first), codeOnly));
}

bool cALGORITHM::appendExternal(int number, std::string& text, int& result) const {
    const ProcessMemory::sEXT_BUFF& external = *GetExternalBuffer(number);
    text += "===== External #" + std::to_string(number) + " Count=" + std::to_string(external.Count) +
            ", Offset=" + std::to_string(external.Offset) + " *****\n";
    const struct {
        bool present;
        int space;
        const char* heading;
    } parts[] = {{external.MemSpace == X_SPACE_4CC || external.MemSpace == kLMemSpace, kXExternalSpace, "===== XMEM =====\n"},
                 {external.MemSpace == Y_SPACE_4CC || external.MemSpace == kLMemSpace, kYExternalSpace, "===== YMEM =====\n"}};
    std::vector<uint8_t> words;
    for (const auto& part : parts) {
        if (!part.present) continue;
        result = readWords(part.space, external.Offset, external.Count, external.refCon, words);
        if (result != 0) return false;
        text += part.heading + formatExternalWords(words);
    }
    return true;
}

int cALGORITHM::DumpAllDSPExternalsToScreen() {
    const int n = GetExternalBuffersNum();
    if (n == 0) return 0;
    std::string text = "===== Dumping Externals 0.." + std::to_string(n - 1) + "\n";
    int result = 0;
    for (int number = 0; number < n; ++number)
        if (!appendExternal(number, text, result)) return result;
    return showDump("", text);
}

int cALGORITHM::DumpAnExternalToScreen(int number) {
    if (GetExternalBuffer(number) == nullptr) return -1;
    std::string text;
    int result = 0;
    if (!appendExternal(number, text, result)) return result;
    return showDump("", text);
}

} // namespace qrQuarviV12_6_0_140
