#pragma once
// Text helpers for the parameter-type tests: shown texts as UTF-8, parses as optional values.

#include <memory>
#include <optional>
#include <string>

#include "sonvar/core/ParameterType.h"

namespace sonvartest {

/** Releases a reference-counted object at the end of a test. */
struct Releaser {
    template <class T> void operator()(T* object) const { object->release(); }
};
using TypeRef = std::unique_ptr<Sonvar::ParameterType, Releaser>;

/** The reference count of an object, read by one retain and release. */
template <class T> int32_t referencesOf(T& object) {
    const int32_t count = int32_t(object.retain()) - 1;
    object.release();
    return count;
}

/** UTF-8 of a UTF-16 text (every unit below 0x800 is enough here). */
std::string utf8(const char16_t* text);

/** The type's text of a normalised value; "<false>" when toString answers false. */
std::string shown(const Sonvar::ParameterType& type, double normalized);

/** The normalised value read from a UTF-8 text, or nothing when fromString refuses it; the
    output is checked to stay untouched on refusal. */
std::optional<double> parsed(const Sonvar::ParameterType& type, const std::string& text);

/** A UTF-16 copy of a UTF-8 text. */
std::u16string utf16(const std::string& text);

} // namespace sonvartest
