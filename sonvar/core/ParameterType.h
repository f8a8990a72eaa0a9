#pragma once
// What a parameter's values mean: mapping, text form, step count and value object.

#include <cstdint>
#include <string>

#include "brimvale/base/FObject.h"

namespace Brimvale::Binding {
class Value;
}

namespace Sonvar {

/** Maps the normalised value 0..1 that hosts and automation carry to the plain value the user
    sees, writes and reads its text, and makes the binding value that edits it. Immutable after
    construction, so any thread may convert; the audio thread calls only toPlain. */
class ParameterType : public Brimvale::FObject {
    BRIMVALE_CLASS(ParameterType, FObject)
public:
    /** Value kinds answered by getValueKind. */
    static constexpr int32_t kKindInteger = 0;
    static constexpr int32_t kKindOnOff = 1;
    static constexpr int32_t kKindFloat = 2;
    static constexpr int32_t kKindData = 3;
    static constexpr int32_t kKindString = 5;
    static constexpr int32_t kKindEnvelopePoints = 6;

    ParameterType(std::u16string unit, std::u16string format, int32_t stepCount);

    const std::u16string& unit() const { return unit_; }
    const std::u16string& format() const { return format_; }
    /** 0 continuous, else the number of steps. */
    int32_t stepCount() const { return stepCount_; }

    /** Reads a number (skipping ahead to the first one); `normalized` = toNormalized of it. False,
        and `normalized` untouched, when the text holds no readable value. */
    virtual bool fromString(const char16_t* text, double& normalized) const;
    /** The format applied to the plain value, cut to length - 1 units plus terminator with the
        rest zero-filled; answers whether the whole text fit. */
    virtual bool toString(double normalized, char16_t* buffer, int32_t length) const;
    /** The text form that documents store: a continuous type's number read to the nearest
        double; any other text as fromString. */
    virtual bool fromExactString(const char16_t* text, double& normalized) const;
    /** Continuous types: the plain value with full precision ("%.20g"), the one that reads back
        as `normalized` (or, when none does, as what its read gives), so that a save after a load
        writes the text loaded; else toString. */
    virtual bool toExactString(double normalized, char16_t* buffer, int32_t length) const;
    /** Audio thread. */
    virtual double toPlain(double normalized) const { return normalized; }
    virtual double toNormalized(double plain) const { return plain; }
    /** A new value object (one reference, the caller's) that retains this type. */
    virtual Brimvale::Binding::Value* createValue();
    virtual int32_t getValueKind() const = 0;
    /** A new, equal type of the same class. */
    virtual ParameterType* clone() const = 0;

protected:
    /** For types whose range follows their contents (the list types). */
    void setStepCount(int32_t stepCount) { stepCount_ = stepCount; }
    /** For start-up changes of a shared table's type, before any value exists. */
    void setFormat(std::u16string format) { format_ = std::move(format); }
    /** The format applied to a plain value. */
    std::u16string baseText(double plain) const;
    /** baseText of toPlain(normalized) into the buffer. */
    bool writeBaseText(double normalized, char16_t* buffer, int32_t length) const;

private:
    std::u16string unit_;
    std::u16string format_;
    int32_t stepCount_;
};

} // namespace Sonvar
