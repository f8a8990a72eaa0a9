#pragma once
// One typed value of an algorithm's plug-in value store: a scalar, a variable it is bound to, a
// callable read anew on every request, or a text.
// Any thread, under the lock of the store that holds it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

/** The kind numbers follow the alternatives: 0 none, 1..7 the scalars, 8..14 bound variables of
    them, 15..21 callables answering them, 22 a text. Bound variables are not owned. */
class ValueItem {
public:
    static constexpr std::size_t kTextCapacity = 127;
    using Text = ZCFixedString<kTextCapacity>;
    enum Kind : int8_t { kNone = 0, kFirstScalar = 1, kFirstBound = 8, kFirstCallable = 15, kText = 22 };

    ValueItem() = default;
    ValueItem(const ValueItem& other) : fValue(other.fValue), fText(other.fText) {}
    ValueItem& operator=(const ValueItem& other) {
        fValue = other.fValue;
        fText = other.fText;
        return *this;
    }

    /** A scalar of kinds 1..7, or a pointer to one (kinds 8..14). */
    template <typename T> ValueItem& Set(T value) {
        fValue = value;
        return *this;
    }
    template <typename T> ValueItem& SetCallable(std::function<T()> callable) {
        fValue = std::move(callable);
        return *this;
    }
    /** Cut at 127 characters; null stores an empty text. */
    ValueItem& SetText(const char* text);
    ValueItem& operator=(bool value) { return Set(value); }
    /** Back to no value (kind 0). */
    void Reset() { fValue = std::monostate{}; }

    int8_t GetKind() const { return int8_t(fValue.index()); }
    bool HasValue() const { return GetKind() != kNone; }
    bool IsCallable() const { return GetKind() >= kFirstCallable && GetKind() < kText; }
    /** False when no bool is held. */
    bool GetBool() const { return Get<bool>(); }

    /** The value, the bound variable's or the callable's result when the kind is of type T;
        T{} for any other kind. */
    template <typename T> T Get() const {
        if (const T* value = std::get_if<T>(&fValue)) return *value;
        if (T* const* bound = std::get_if<T*>(&fValue)) return *bound != nullptr ? **bound : T{};
        if (const auto* callable = std::get_if<std::function<T()>>(&fValue)) return *callable ? (*callable)() : T{};
        return T{};
    }

    /** "bool", "double*", "uint64_t()", "string", "no_VAL" ... */
    const char* TypeName() const;
    /** The kind's text form, rebuilt in the item's own buffer (valid until the next request). */
    const char* c_str();
    /** Keeps `text` (the text form built elsewhere) as the item's text form; a text item
        answers its own text. */
    const char* KeepTextForm(const ZCFixedStringBase& text) {
        if (GetKind() != kText) fText = text;
        return fText.c_str();
    }
    /** The same text form into `text` (replacing it, cut at its capacity); the item is untouched. */
    void AppendText(ZCFixedStringBase& text) const;
    /** Bytes of the byte form: the scalar's size, the text's length, 0 for none. */
    std::size_t ByteSize() const;
    /** Writes the byte form (ByteSize bytes; a text without terminator) to `destination`. */
    void CopyBytes(void* destination) const;
    /** Takes bytes by kind: bools one byte (when size is not 0), other scalars and bound
        variables their first min(size, width) bytes, a text up to its first zero byte or `size`
        (cut at 127). None and callables take nothing. */
    void WriteBytes(const void* data, std::size_t size);

private:
    struct TextTag {};
    template <typename... T>
    using Alternatives = std::variant<std::monostate, T..., T*..., std::function<T()>..., TextTag>;
    using Value = Alternatives<bool, double, float, int32_t, int64_t, uint32_t, uint64_t>;

    /** Calls `apply` with the scalar the kind reads (kinds 1..21); false for the others. */
    template <typename Apply> bool visitScalar(Apply&& apply) const;

    Value fValue;
    Text fText;
};

} // namespace qrQuarviV12_6_0_140
