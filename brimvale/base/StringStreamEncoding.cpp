#include "brimvale/base/StringStreamEncoding.h"

#include <cstring>
#include <vector>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/FStreamer.h"
#include "brimvale/base/String.h"

namespace Brimvale {

namespace {

constexpr uint8_t kUtf8Marker[3] = {0xEF, 0xBB, 0xBF};
constexpr int kUtf8CodePage = 65001;

bool hasMarkerAt(const std::vector<uint8_t>& bytes, size_t at) {
    return std::memcmp(bytes.data() + at, kUtf8Marker, sizeof(kUtf8Marker)) == 0;
}

int32_t unitsOf(const char16_t* text) {
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

} // namespace

bool writeString8(FStreamer& stream, const char* text, int32_t length) {
    if (text == nullptr) length = 0;
    if (length < 0) length = int32_t(std::strlen(text));
    if (length == 0) return stream.writeInt32(0);
    // The bytes and a zero, also when the given length stops short of the terminator.
    std::vector<char> bytes(text, text + length);
    bytes.push_back(0);
    return stream.writeInt32(length + 1) && stream.writeRaw(bytes.data(), length + 1) == length + 1;
}

bool writeString16(FStreamer& stream, const char16_t* text, int32_t count) {
    if (text == nullptr || count == 0 || count < -1) return stream.writeInt32(0);
    if (count < 0) count = unitsOf(text);
    if (count == 0) return stream.writeInt32(0);
    String copy(text, count);
    if (!copy.toMultiByte(kUtf8CodePage)) return false;
    const auto u = int32_t(std::strlen(copy.text8()));
    if (u == 0) return stream.writeInt32(0);
    if (!stream.writeInt32(u + 4)) return false;
    if (stream.writeRaw(copy.text8(), u + 1) != u + 1) return false;
    return stream.writeRaw(kUtf8Marker, 3) == 3;
}

bool writeString(const String& text, FStreamer& stream) {
    if (text.isWide()) return writeString16(stream, text.text16(), text.length());
    return writeString8(stream, text.text8(), text.length());
}

bool writeString(const String& text, CmArchive& archive) {
    return writeString(text, archive.streamer());
}

bool readString(String& text, FStreamer& stream) {
    int32_t n = 0;
    if (!stream.readInt32(n) || n > kMaxStreamStringLength) {
        stream.seek(n, FStreamer::kSeekCurrent);
        return false;
    }
    text.assign("", 0);
    if (n < 1) return true;
    std::vector<uint8_t> bytes(size_t(n) + 1, 0);
    if (stream.readRaw(bytes.data(), n) < n) return false;
    int32_t end = n - 1;
    bool utf8 = false;
    if (n >= 4) {
        if (hasMarkerAt(bytes, size_t(n) - 3)) {
            end = n - 4;
            utf8 = true;
        } else if (hasMarkerAt(bytes, 0)) {
            std::memmove(bytes.data(), bytes.data() + 3, size_t(n) - 3);
            end = n - 4;
            utf8 = true;
        }
    }
    // A zero at the end index ends the text there; any other byte belongs to it.
    const int32_t length = bytes[size_t(end)] != 0 ? end + 1 : end;
    text.assign(reinterpret_cast<const char*>(bytes.data()), length, false);
    return utf8 ? text.toWideString(kUtf8CodePage) : true;
}

bool readString(String& text, CmArchive& archive) {
    return readString(text, archive.streamer());
}

} // namespace Brimvale
