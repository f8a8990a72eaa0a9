#pragma once
// One entry of a module's static parameter table.

#include <cstdint>
#include <string>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Brimvale::Binding {
class Value;
}

namespace Sonvar {

class ParameterType;

/** Filled once at start-up and shared by every instance of its module: the id, texts, default,
    flags and type of one parameter. The type is not owned (a static object of the same table). */
struct ParameterDef {
    // Flag bits beyond those handed to the host unchanged.
    static constexpr int32_t kDataValued = 0x00100000;
    static constexpr int32_t kExplicitStep = 0x08000000;

    int32_t id = 0;
    std::u16string title;
    /** Empty in every table entry. */
    std::u16string shortTitle;
    /** Persistent identifier (static text); also the fallback of both titles. */
    const char* key = nullptr;
    double defaultNormalized = 0;
    /** Plain-domain step, used with kExplicitStep. */
    double stepSize = 0;
    int32_t unitId = 0;
    int32_t flags = 0;
    ParameterType* type = nullptr;

    void set(int32_t id, const char16_t* title, const char* key, ParameterType* type, int32_t unitId, int32_t flags,
             double defaultNormalized, double stepSize);

    /** The whole record: titles fall back to the key, texts cut to 127 units, zero-filled. */
    bool describeParameter(Brimvale::Kmx::ParameterInfo& info) const;
    /** Id, step count, default, unit id and flags only; the texts stay as they are. */
    bool describeParameterNumbers(Brimvale::Kmx::ParameterInfo& info) const;
    /** A new value object set to the default, which becomes the value's default; null when the
        type makes none. Without a type a float value over 0..1. */
    Brimvale::Binding::Value* createValue() const;
};

/** The unit record; the 8-bit name widened, at most 127 units. */
void fillUnitInfo(Brimvale::Kmx::UnitInfo& info, int32_t id, int32_t parentUnitId, const char* name,
                  int32_t programListId);
void fillProgramListInfo(Brimvale::Kmx::ProgramListInfo& info, int32_t id, const char* name, int32_t programCount);

} // namespace Sonvar
