#pragma once
// The points of a multi-point envelope as parameter data: byte format, value and types.

#include <cstdint>
#include <vector>

#include "brimvale/base/Binding/StringListValue.h"
#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/ParameterValue.h"
#include "sonvar/core/UDataValue.h"

namespace Sonvar {

/** One point: 16 bytes, the same in memory and in the byte format. */
struct EnvelopePoint {
    /** Seconds to the next point, never negative. */
    float duration = 0.0f;
    float level = 0.0f;
    /** Shape of the segment to the next point, -1..1 (0 linear). */
    float curve = 0.0f;
    /** Next level minus this one. */
    float delta = 0.0f;

    bool operator==(const EnvelopePoint&) const = default;
};

/** The "Envelope Points" byte format: version (2 written, 1 read too), byte order (0 little
    endian), two zero bytes, then 16 bytes (version 2) or 32 bytes (version 1) per point. */
struct EnvelopePointsFormat {
    static constexpr int32_t kHeaderSize = 4;
    static constexpr uint8_t kVersion = 2;

    /** Reads at most `maxPoints` points into `out`; answers their count, -1 for a refused
        version or a size that holds no whole header. Allocates nothing. */
    static int32_t parse(const uint8_t* bytes, int32_t size, EnvelopePoint* out, int32_t maxPoints);
    static int32_t writtenSize(int32_t count) { return kHeaderSize + 16 * count; }
    static void write(const EnvelopePoint* points, int32_t count, uint8_t* out);
};

/** The content of the points' data value. Control side. */
class EnvelopePoints {
public:
    static constexpr int32_t kMaxPoints = 128;

    std::vector<EnvelopePoint> points;

    int32_t getDataSize() const { return EnvelopePointsFormat::writtenSize(int32_t(points.size())); }
    bool getData(uint8_t* out) const;
    /** False, points unchanged, for bytes the format refuses. */
    bool setData(const uint8_t* bytes, int32_t size);
};

/** The observable value of "Envelope Points". */
class UEnvelopePointsValue final : public UDataValue<EnvelopePoints> {
public:
    /** The default points, or with `flat` the flat set of the pitch and user envelopes. */
    explicit UEnvelopePointsValue(bool flat = false);
    UEnvelopePointsValue(const UEnvelopePointsValue&) = default;
    Brimvale::CmObject* clone() const override { return new UEnvelopePointsValue(*this); }
    UDataValueBase* createEmpty() override { return new UEnvelopePointsValue(flat_); }

private:
    bool flat_;
};

/** The data type of "Envelope Points"; the flat variant's values start from the flat points. */
class ParameterTypeEnvelopePoints final : public ParameterTypeData<UEnvelopePointsValue> {
public:
    explicit ParameterTypeEnvelopePoints(bool flat = false) : flat_(flat) {}
    const char* className() const override { return "ParameterTypeEnvelopePoints"; }
    Brimvale::Binding::Value* createValue() override { return new UEnvelopePointsValue(flat_); }
    ParameterType* clone() const override { return new ParameterTypeEnvelopePoints(*this); }
    bool isFlat() const { return flat_; }

private:
    bool flat_;
};

/** The envelope mode list "Sustain", "Loop", "One Shot", "Sample Loop". */
class ParameterTypeMPEMode final : public ParameterTypeStringList {
public:
    ParameterTypeMPEMode();
    const char* className() const override { return "ParameterTypeMPEMode"; }
    Brimvale::Binding::Value* createValue() override;
    ParameterType* clone() const override { return new ParameterTypeMPEMode; }
};

/** The mode value: "Sample Loop" cannot be chosen while hideSampleLoop is set. */
class UValueMPEMode final : public ParameterValue<Brimvale::Binding::StringListValue> {
public:
    explicit UValueMPEMode(ParameterTypeMPEMode* type);
    UValueMPEMode(const UValueMPEMode&) = default;
    Brimvale::CmObject* clone() const override { return new UValueMPEMode(*this); }
    int32_t getIntMax() override { return hideSampleLoop ? 2 : 3; }

    bool hideSampleLoop = false;
};

} // namespace Sonvar
