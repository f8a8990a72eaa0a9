/*
 * Holds one value as a scalar, a pointer to a scalar, a function returning one, or text, and turns
 * it into text or raw bytes and back. Reads go through visitScalar, which fetches the current
 * value from whichever source is held, so pointers and functions are evaluated anew each time.
 * Text lives apart in fText, with only a tag in the variant; for other kinds c_str uses fText as
 * its scratch buffer.
 */
#include "quarvilib/foundation/utils/ValueItem.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

// Indexed by the variant's index, so the order must follow its alternatives.
constexpr std::array<const char*, 23> kTypeNames = {
    "no_VAL",   "bool",      "double",     "float",       "int32_t",    "int64_t",     "uint32_t",    "uint64_t",
    "bool*",    "double*",   "float*",     "int32_t*",    "int64_t*",   "uint32_t*",   "uint64_t*",   "bool()",
    "double()", "float()",   "int32_t()",  "int64_t()",   "uint32_t()", "uint64_t()",  "string"};

// A bool takes only whether the first byte is nonzero, so no invalid bool pattern is stored. Other
// types take at most their own size: 2 bytes written to an int32_t leave its other 2 unchanged.
template <typename T> void WriteScalarBytes(T& target, const void* data, std::size_t size) {
    if constexpr (std::is_same_v<T, bool>) {
        if (size != 0) target = *static_cast<const unsigned char*>(data) != 0;
    } else {
        std::memcpy(&target, data, std::min(size, sizeof(T)));
    }
}

} // namespace

// Returns false without calling apply for an empty item or text. A null pointer or empty function
// yields zero or false.
template <typename Apply> bool ValueItem::visitScalar(Apply&& apply) const {
    return std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate> || std::is_same_v<Held, TextTag>) {
                return false;
            } else if constexpr (std::is_pointer_v<Held>) {
                using T = std::remove_pointer_t<Held>;
                apply(held != nullptr ? *held : T{});
                return true;
            } else if constexpr (std::is_arithmetic_v<Held>) {
                apply(held);
                return true;
            } else {
                using T = typename Held::result_type;
                apply(held ? held() : T{});
                return true;
            }
        },
        fValue);
}

ValueItem& ValueItem::SetText(const char* text) {
    fValue = TextTag{};
    fText = text;
    return *this;
}

const char* ValueItem::TypeName() const {
    return kTypeNames[fValue.index()];
}

// The pointer leads into fText, so a later c_str or SetText on this item may change what it shows.
const char* ValueItem::c_str() {
    if (GetKind() == kText) return fText.c_str();
    fText.clear();
    AppendText(fText);
    return fText.c_str();
}

// Replaces the target's content, except when the target is fText itself, which c_str has already
// cleared.
void ValueItem::AppendText(ZCFixedStringBase& text) const {
    if (&text != &fText) text.clear();
    if (GetKind() == kText) {
        if (&text != &fText) text = fText;
        return;
    }
    if (!visitScalar([&](auto value) { text << value; })) text << "no_VAL";
}

// Gives the size of the pointee or function result, not of the holder. CopyBytes writes exactly
// this many bytes, so it sizes the destination; text has no terminator.
std::size_t ValueItem::ByteSize() const {
    if (GetKind() == kText) return fText.size();
    return std::visit(
        [](const auto& held) -> std::size_t {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_arithmetic_v<Held>) return sizeof(Held);
            else if constexpr (std::is_pointer_v<Held>) return sizeof(std::remove_pointer_t<Held>);
            else if constexpr (std::is_same_v<Held, std::monostate> || std::is_same_v<Held, TextTag>) return 0;
            else return sizeof(typename Held::result_type);
        },
        fValue);
}

void ValueItem::CopyBytes(void* destination) const {
    if (GetKind() == kText) {
        std::memcpy(destination, fText.c_str(), fText.size());
        return;
    }
    visitScalar([&](auto value) { std::memcpy(destination, &value, sizeof value); });
}

void ValueItem::WriteBytes(const void* data, std::size_t size) {
    if (GetKind() == kText) {
        const auto* bytes = static_cast<const char*>(data);
        const std::size_t length = std::min(size, kTextCapacity);
        // Built in a local first, so data may point into fText itself. Copying ends at the first
        // zero byte or at the capacity.
        Text text;
        for (std::size_t n = 0; n < length && bytes[n] != '\0'; ++n) text << bytes[n];
        fText = text;
        return;
    }
    // Pointers are written through to their target; functions and empty items ignore the write.
    std::visit(
        [&](auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_arithmetic_v<Held>) {
                WriteScalarBytes(held, data, size);
            } else if constexpr (std::is_pointer_v<Held>) {
                if (held != nullptr) WriteScalarBytes(*held, data, size);
            }
        },
        fValue);
}

} // namespace qrQuarviV12_6_0_140
