#pragma once
// Knob variants: the knob that steps its parameter on every click, and the knob with up to four
// modulation rings, each an arc of one modulation source's depth around the knob's value.
#include <array>
#include <vector>

#include "quarvilib/gui/widgets/CRotationKnob.h"
#include "quarvilib/gui/widgets/ModulationSources.h"

namespace qrQuarviV12_6_0_140 {

/** "RotationKnobMeter": each click steps the registrations by one (a discrete one wraps). */
class CRotationKnobMeter : public CRotationKnob {
public:
    using CRotationKnob::CRotationKnob;
    ZCBaseControl* Clone() const override { return new CRotationKnobMeter(*this); }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
};

/** "RotationKnobModRings": ring k shows the source picked by its "User1"+k registration over the
    depth of its "User5"+k registration around the "User10" registration's value; the dot on ring
    3 marks the live value (the value plus the first element of ring 3's depth graph data). */
class CRotationKnobModRings : public CRotationKnob {
public:
    static constexpr std::size_t kRings = 4;

    class FilledRingDataMod {
    public:
        static constexpr std::size_t kPoints = 181;

        FilledRingDataMod() = default;
        virtual ~FilledRingDataMod() = default;
        virtual void SetCurrDegreeOffset();
        virtual void FinishCreate(const Rect& rect, bool quantize);
        /** Nothing without registrations, with selector 0 or a selector outside the table. */
        virtual int GetDrawInstructions(Writer& writer, const ZCModulationSourceTable* sources);
        /** The table point of a value (0..1000), limited to the ring's degrees; 0 inner, 1 outer. */
        ZCPoint2D<short> GetRingPoint(double value, int which) const;
        /** The table index of a normalised value (0..1), not limited. */
        int CentreIndex(double normalised) const;
        int16_t Limit(int index) const;

        float thickness = 2.0f;
        int32_t startDegree = 0;
        int32_t endDegree = 360;
        int32_t amount = 0;
        int32_t degreeRange = 0;
        int32_t radius = 0;
        int16_t offsetX = 0;
        int16_t offsetY = 0;
        float ringScale = 0;
        double dotScale = 1.0;
        int32_t dotSize = 0;
        ZCRGBAColor defaultDotColor{255, 255, 255, 80};
        ZCRGBAColor dotColor{255, 255, 255, 80};
        ZCModulationBinding binding;
        Rect ringRect{};
        Point dotOrigin{0, 0};
        int16_t startIndex = 0;
        int16_t endIndex = 0;
        int16_t indexRange = 0;
        bool quantize = false;

    private:
        double normalisedValue() const;

        ZCRingBand fUpward;
        ZCRingBand fDownward;
        std::vector<ZCRingPoint> fTable;
    };

    using CRotationKnob::CRotationKnob;
    /** The knob part only: default rings and no source table. */
    CRotationKnobModRings(const CRotationKnobModRings& other) : CRotationKnob(other) {}
    ZCBaseControl* Clone() const override { return new CRotationKnobModRings(*this); }
    int FinishCreateSelf() override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;
    int ReadFromXMLCustom(const XML::CXMLElement* element) override;

    const FilledRingDataMod& GetRing(std::size_t ring) const { return fRings[ring]; }
    const ZCModulationSourceTable* GetModulationSources() const { return fSources; }

private:
    void drawDot(Writer& writer);

    const ZCModulationSourceTable* fSources = nullptr; // the algorithm's
    std::array<FilledRingDataMod, kRings> fRings;
};

} // namespace qrQuarviV12_6_0_140
