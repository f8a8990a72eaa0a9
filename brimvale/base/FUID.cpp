#include "brimvale/base/FUID.h"

#include <cstdio>
#include <cstring>

#include "platform/Text.h"
#include "platform/Uuid.h"

namespace Brimvale {

namespace {

constexpr int kPlainTextLength = 32;
constexpr int kAttributeTextLength = 35;
constexpr int kDashPositions[3] = {8, 17, 26};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

FUID::FUID(const uint8_t* bytes) {
    if (bytes != nullptr) std::memcpy(data_, bytes, sizeof(data_));
}

bool FUID::generate() {
    uint8_t bytes[16];
    if (!platform::generateUuid(bytes)) return false;
    std::memcpy(data_, bytes, sizeof(data_));
    return true;
}

bool FUID::isValid() const {
    for (uint8_t b : data_) {
        if (b != 0) return true;
    }
    return false;
}

uint32_t FUID::word(int index) const {
    const uint8_t* p = data_ + 4 * index;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void FUID::toWords(uint32_t* w1, uint32_t* w2, uint32_t* w3, uint32_t* w4) const {
    if (w1 != nullptr) *w1 = word1();
    if (w2 != nullptr) *w2 = word2();
    if (w3 != nullptr) *w3 = word3();
    if (w4 != nullptr) *w4 = word4();
}

void FUID::copyBytesTo(uint8_t out[16]) const {
    std::memcpy(out, data_, sizeof(data_));
}

uint32_t FUID::hashCode(uint32_t range) const {
    const uint32_t sum = word1() + word2() + word3() + word4();
    return range == 0 ? sum : sum % range;
}

void FUID::toString(char* out) const {
    if (out == nullptr) return;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = digits[data_[i] >> 4];
        out[2 * i + 1] = digits[data_[i] & 0x0F];
    }
    out[kPlainTextLength] = 0;
}

bool FUID::fromString(const char* text) {
    if (text == nullptr || std::strlen(text) != size_t(kPlainTextLength)) return false;
    for (int i = 0; i < 16; ++i) {
        // Each pair is read as sscanf's "%2x" reads it: a pair that does not start a number gives 0.
        const char pair[3] = {text[2 * i], text[2 * i + 1], 0};
        unsigned int value = 0;
        platform::scanC(pair, "%2x", &value);
        data_[i] = uint8_t(value);
    }
    return true;
}

void FUID::toAttributeText(char* out) const {
    std::snprintf(out, kAttributeTextLength + 1, "%08x-%08x-%08x-%08x", unsigned(word1()), unsigned(word2()),
                  unsigned(word3()), unsigned(word4()));
}

bool FUID::readDashedGroups(const char* text, uint32_t words[4]) const {
    if (std::strlen(text) != size_t(kAttributeTextLength)) return false;
    for (int dash : kDashPositions) {
        if (text[dash] != '-') return false;
    }
    for (int group = 0; group < 4; ++group) {
        const char* p = text + 9 * group;
        if (hexValue(*p) < 0) return false;
        uint32_t value = 0;
        for (int i = 0; i < 8 && hexValue(p[i]) >= 0; ++i)
            value = value << 4 | uint32_t(hexValue(p[i]));
        words[group] = value;
    }
    return true;
}

bool FUID::fromAttributeText(const char* text) {
    if (text == nullptr) return false;
    uint32_t words[4];
    if (!readDashedGroups(text, words)) {
        unsigned int w[4];
        if (platform::scanC(text, "%08x%08x%08x%08x", &w[0], &w[1], &w[2], &w[3]) != 4) return false;
        for (int i = 0; i < 4; ++i)
            words[i] = w[i];
    }
    assign(words[0], words[1], words[2], words[3]);
    return true;
}

} // namespace Brimvale
