/*
 * Turns the older program, bank and text-state layouts into plain lists of floats, one per table
 * row from row 0. Text in memory goes through a cursor that clamps its position to the given
 * bytes; a stream is read byte by byte until it ends or the count is reached. Both paths end in
 * parseNumber, which gives 0 for a line without a number, so such a line keeps its row. A list is
 * shorter than announced when the data ends early.
 */
#include "brimvale/effects/pluginset/ChambraPresetText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "brimvale/base/IBStreamer.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kStatePreambleBytes = 180;
constexpr char kStateFlagFor24 = 1;
constexpr int32_t kProgramNameStart = 2;
constexpr int32_t kProgramNameEnd = 26;
constexpr int32_t kBankCountAt = 2;
constexpr int32_t kBankCurrentAt = 5;
constexpr int32_t kBankNumberDigits = 2;
constexpr int32_t kBankProgramsStart = 12;
constexpr int32_t kBankNameBytes = 23;
constexpr int32_t kBankProgramGap = 3; // from the last value's newline to the next program's name

/** Reading over a bounded byte range. */
class TextCursor {
public:
    // Null or a negative count gives an empty text, so reads need to test only the size.
    TextCursor(const char* bytes, int32_t count) : data(bytes), size(bytes != nullptr ? std::max(count, 0) : 0) {}

    int32_t length() const { return size; }
    void moveTo(int32_t position) { at = std::clamp(position, 0, size); }
    /** The index of the first newline in [from, to), or -1. */
    int32_t findNewline(int32_t from, int32_t to) const {
        for (int32_t i = std::max(from, 0); i < std::min(to, size); ++i)
            if (data[i] == '\n') return i;
        return -1;
    }
    /** A number of at most kValueLineBytes characters before its newline, whose position goes to
        `newlineAt`; false at the end of the text. */
    bool value(float& out, int32_t& newlineAt) {
        if (at >= size) return false;
        // Looks one byte further than a value may reach, to include its newline. For 0.5, newline,
        // 1, newline the first call finds the newline at 3, gives 0.5 and moves to 4. With no
        // newline in reach it takes up to 24 characters, and the next value starts straight after
        // them.
        const int32_t end = findNewline(at, at + ChambraPresetText::kValueLineBytes + 1);
        const int32_t stop = end >= 0 ? end : std::min(at + ChambraPresetText::kValueLineBytes, size);
        out = ChambraPresetText::parseNumber(data + at, data + stop);
        newlineAt = stop;
        moveTo(end >= 0 ? end + 1 : stop);
        return true;
    }
    /** The decimal number in [from, from + count), 0 outside the text. */
    int32_t numberAt(int32_t from, int32_t count) const {
        if (from < 0 || from + count > size) return 0;
        return std::atoi(std::string(data + from, size_t(count)).c_str());
    }
    char byteAt(int32_t i) const { return i >= 0 && i < size ? data[i] : 0; }

private:
    const char* data;
    int32_t size;
    int32_t at = 0;
};

/** Up to `count` values from the cursor; the last value's newline position to `lastNewline`. */
std::vector<float> readValues(TextCursor& text, int32_t count, int32_t& lastNewline) {
    std::vector<float> values;
    float value = 0.0f;
    while (int32_t(values.size()) < count && text.value(value, lastNewline))
        values.push_back(value);
    return values;
}

} // namespace

int32_t ChambraPresetText::announcedValues(const char* data, int32_t size) {
    return TextCursor(data, size).byteAt(0) != 0 ? kValuesWithFlag : kValuesWithoutFlag;
}

std::vector<float> ChambraPresetText::programValues(const char* data, int32_t size) {
    TextCursor text(data, size);
    if (text.length() == 0) return {};
    // With the name Hall at byte 2 the newline is at 6 and the values start at 7; without a
    // newline they start at 26.
    const int32_t nameEnd = text.findNewline(kProgramNameStart, kProgramNameEnd);
    text.moveTo(nameEnd >= 0 ? nameEnd + 1 : kProgramNameEnd);
    int32_t newline = 0;
    return readValues(text, announcedValues(data, size), newline);
}

std::vector<float> ChambraPresetText::bankValues(const char* data, int32_t size) {
    TextCursor text(data, size);
    if (text.length() == 0) return {};
    // The bank's first byte sets the number of values for each of its programs.
    const int32_t count = announcedValues(data, size);
    const int32_t programs = text.numberAt(kBankCountAt, kBankNumberDigits);
    int32_t current = text.numberAt(kBankCurrentAt, kBankNumberDigits);
    if (current < 0 || current >= programs) current = 0;
    std::vector<float> values;
    int32_t nameAt = kBankProgramsStart;
    // Value lines vary in length, so a program's start is known only by reading the ones before
    // it.
    for (int32_t program = 0; program <= current && nameAt < text.length(); ++program) {
        const int32_t nameEnd = text.findNewline(nameAt, nameAt + kBankNameBytes);
        text.moveTo(nameEnd >= 0 ? nameEnd + 1 : nameAt + kBankNameBytes);
        int32_t newline = nameAt;
        // Each program overwrites the values of the one before.
        std::vector<float> read = readValues(text, count, newline);
        // If a later program ends early, say after 10 values, rows from 10 on keep the earlier
        // program's values.
        for (size_t i = 0; i < read.size(); ++i) {
            if (i < values.size())
                values[i] = read[i];
            else
                values.push_back(read[i]);
        }
        // A last newline at 100 puts the next name at 103. When nothing was read, newline is still
        // nameAt, so the position moves on regardless.
        nameAt = newline + kBankProgramGap;
    }
    return values;
}

std::vector<float> ChambraPresetText::stateValues(Brimvale::IBStream* stream) {
    if (stream == nullptr) return {};
    Brimvale::IBStreamer streamer(stream);
    auto readByte = [&streamer](char& c) { return streamer.readRaw(&c, 1) == 1; };
    char c = 0;
    for (int32_t i = 0; i < kStatePreambleBytes; ++i)
        if (!readByte(c)) return {};
    char flag = 0;
    if (!readByte(flag) || !readByte(c)) return {};
    for (int32_t i = 0; i < kStateNameLineLimit && readByte(c) && c != '\n'; ++i) {
    }
    // Only a flag of 1 gives 24 here: a flag of 2 gives 23, while in a program text it gives 24.
    const int32_t count = flag == kStateFlagFor24 ? kValuesWithFlag : kValuesWithoutFlag;
    std::vector<float> values;
    bool more = true;
    while (more && int32_t(values.size()) < count) {
        // One line into a bounded, terminated buffer; the stream's end ends the last line.
        char line[kValueLineBytes + 1] = {};
        int32_t length = 0;
        for (int32_t read = 0; read < kStateValueLineLimit && (more = readByte(c)) && c != '\n'; ++read)
            if (length < kValueLineBytes) line[length++] = c;
        // An empty line inside the data still counts as a value, 0, and keeps the rows in step;
        // only an empty end of stream is dropped.
        if (length == 0 && !more) break;
        values.push_back(parseNumber(line, line + length));
    }
    return values;
}

float ChambraPresetText::parseNumber(const char* begin, const char* end) {
    if (begin == nullptr || end <= begin) return 0.0f;
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r')) ++begin;
    // from_chars takes a minus but no plus sign or leading blanks, so those are stepped over by
    // hand. Without the second test +-1 would read as -1.
    if (begin < end && *begin == '+') {
        if (++begin < end && *begin == '-') return 0.0f; // one sign only
    }
    float value = 0.0f;
    const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
    // Trailing characters are ignored, so 0.5x gives 0.5; inf and numbers too large for a float
    // give 0.
    return error == std::errc() && stop != begin && std::isfinite(value) ? value : 0.0f;
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
