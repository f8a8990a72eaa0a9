#pragma once
// The export items bound to a variable or a value of the algorithm, or calling one of its
// member functions.
// Called from the host's threads through the container, with its lock released.

#include <cstring>
#include <type_traits>

#include "quarvilib/runtime/values/ZCExportItemBase.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

namespace ExportItems {

/** The host-visible type names of the value types (opaque texts to the hosts). */
template <typename T> constexpr const char* kTypeName = nullptr;
template <> inline constexpr const char* kTypeName<int> = "i";
template <> inline constexpr const char* kTypeName<bool> = "b";
template <> inline constexpr const char* kTypeName<float> = "f";
template <> inline constexpr const char* kTypeName<double> = "d";
template <> inline constexpr const char* kTypeName<unsigned long> = "m";
template <> inline constexpr const char* kTypeName<ZCFixedString<63>> = "13ZCFixedStringILm63EE";
template <> inline constexpr const char* kTypeName<ZCFixedString<511>> = "13ZCFixedStringILm511EE";

/** A value's text form and byte form. */
template <typename T> struct ValueForm {
    static void Append(const T& value, ZCFixedStringBase& text) { text << value; }
    static void Copy(const T& value, void* destination) { std::memcpy(destination, &value, sizeof value); }
};
template <std::size_t N> struct ValueForm<ZCFixedString<N>> {
    static void Append(const ZCFixedString<N>& value, ZCFixedStringBase& text) { text << value; }
    static void Copy(const ZCFixedString<N>& value, void* destination) { CopyFixedStringBytes(value, destination); }
};

/** Read only: the value of type T the subclass reads. */
template <typename T> class ValueItemOf : public ZCExportItemBase {
public:
    void to_fixed_string(const char*, ZCFixedStringBase& text) const override { ValueForm<T>::Append(read(), text); }
    const char* type_name(const char*) const override { return kTypeName<T>; }
    void copy_value(const char*, void* destination, std::size_t) const override {
        ValueForm<T>::Copy(read(), destination);
    }
    std::size_t value_size(const char*) const override { return sizeof(T); }

protected:
    virtual T read() const = 0;
};

} // namespace ExportItems

/** Bound to a variable of the algorithm, read anew on each request. */
template <typename T> class ZCExportItem final : public ExportItems::ValueItemOf<T> {
public:
    explicit ZCExportItem(const T* variable) : fVariable(variable) {}

private:
    T read() const override { return *fVariable; }
    const T* fVariable;
};

/** A copy taken at registration. */
template <typename T> class ZCExportItemConst final : public ExportItems::ValueItemOf<T> {
public:
    explicit ZCExportItemConst(const T& value) : fValue(value) {}

private:
    T read() const override { return fValue; }
    T fValue;
};

/** The result of a member function of the algorithm. */
template <typename T> class ZCExportItem_call_alg_get_func final : public ExportItems::ValueItemOf<T> {
public:
    using Getter = T (cALGORITHM::*)() const;
    ZCExportItem_call_alg_get_func(const cALGORITHM& algorithm, Getter getter)
        : fAlgorithm(algorithm), fGetter(getter) {}

private:
    T read() const override { return (fAlgorithm.*fGetter)(); }
    const cALGORITHM& fAlgorithm;
    Getter fGetter;
};

/** A text a member function of the algorithm answers for the key (null: nothing). */
class ZCExportItem_call_alg_get_func_with_const_char final : public ZCExportItemBase {
public:
    using Getter = const char* (cALGORITHM::*)(const char* key);
    ZCExportItem_call_alg_get_func_with_const_char(cALGORITHM& algorithm, Getter getter)
        : fAlgorithm(algorithm), fGetter(getter) {}

    void to_fixed_string(const char* key, ZCFixedStringBase& text) const override;
    const char* type_name(const char*) const override { return "const char*"; }
    /** The characters, at most `size`, without terminator. */
    void copy_value(const char* key, void* destination, std::size_t size) const override;
    std::size_t value_size(const char* key) const override;

private:
    const char* text(const char* key) const { return (fAlgorithm.*fGetter)(key); }
    cALGORITHM& fAlgorithm;
    Getter fGetter;
};

/** Writes reach a member function of the algorithm taking the key and a text. Raw bytes are
    copied into a bounded, terminated text first. Reads give nothing; the byte size reported is
    the key's length. */
class ZCExportItem_call_alg_set_func_with_const_char final : public ZCExportItemBase {
public:
    static constexpr std::size_t kMaxBytesText = 511;
    using Setter = int (cALGORITHM::*)(const char* key, const char* text);
    ZCExportItem_call_alg_set_func_with_const_char(cALGORITHM& algorithm, Setter setter)
        : fAlgorithm(algorithm), fSetter(setter) {}

    void to_fixed_string(const char*, ZCFixedStringBase&) const override {}
    void set_to_alg_function(const char* key, const void* data, std::size_t size) override;
    const char* type_name(const char*) const override { return "const char *"; }
    void copy_value(const char*, void*, std::size_t) const override {}
    std::size_t value_size(const char* key) const override { return std::strlen(key); }

private:
    cALGORITHM& fAlgorithm;
    Setter fSetter;
};

} // namespace qrQuarviV12_6_0_140
