#include "brimvale/sdk/kmx/FixedWideText.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

constexpr int kNumberTextBytes = 512;

template <class From, class To> void copyUnits(const From* from, To* to, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        to[i] = To(from[i]);
        if (from[i] == 0) return;
    }
}

bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0;
}

} // namespace

void FixedWideText::assign(const char16_t* text, int32_t length) {
    if (buffer_ == nullptr || capacity_ <= 0) return;
    const int32_t n = length >= 0 && length < capacity_ ? length : capacity_;
    if (text != nullptr) copyUnits(text, buffer_, n);
    buffer_[capacity_ - 1] = 0;
}

void FixedWideText::assignAscii(const char* text, int32_t length) {
    if (buffer_ == nullptr || capacity_ <= 0) return;
    const int32_t n = length >= 0 && length < capacity_ ? length : capacity_;
    if (text != nullptr) copyUnits(reinterpret_cast<const unsigned char*>(text), buffer_, n);
    buffer_[capacity_ - 1] = 0;
}

void FixedWideText::copyOut(char16_t* destination, int32_t destinationCapacity) const {
    if (destination == nullptr || destinationCapacity <= 0) return;
    const int32_t n = capacity_ >= 0 && capacity_ < destinationCapacity ? capacity_ : destinationCapacity;
    if (buffer_ != nullptr) copyUnits(buffer_, destination, n);
    destination[destinationCapacity - 1] = 0;
}

void FixedWideText::narrowTo(char* destination, int32_t destinationCapacity) const {
    if (destination == nullptr || destinationCapacity <= 0) return;
    const int32_t n = capacity_ >= 0 && capacity_ < destinationCapacity ? capacity_ : destinationCapacity;
    if (buffer_ != nullptr) {
        for (int32_t i = 0; i < n; ++i) {
            destination[i] = char(buffer_[i] & 0xFF);
            if (buffer_[i] == 0) break;
        }
    }
    destination[destinationCapacity - 1] = 0;
}

int32_t FixedWideText::length() const {
    if (buffer_ == nullptr || capacity_ == 0) return 0;
    int32_t n = 0;
    while ((capacity_ < 0 || n < capacity_) && buffer_[n] != 0)
        ++n;
    return n;
}

bool FixedWideText::parseDouble(double& value) const {
    const int32_t n = length();
    std::string text;
    int32_t i = 0;
    while (i < n && isSpace(buffer_[i]))
        ++i;
    for (; i < n && buffer_[i] < 0x80; ++i)
        text.push_back(char(buffer_[i]));
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    double number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) number = 0;
    value = number;
    return true;
}

bool FixedWideText::formatDouble(double value, int32_t precision) {
    if (buffer_ == nullptr || capacity_ <= 0) return false;
    char text[kNumberTextBytes];
    const int written = std::snprintf(text, sizeof text, "%.*lf", int(precision), value);
    if (written < 0) return false;
    for (int32_t i = 0; i < capacity_; ++i)
        buffer_[i] = 0;
    for (int32_t i = 0; i < capacity_ - 1 && text[i] != 0; ++i)
        buffer_[i] = char16_t(text[i]);
    return true;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
