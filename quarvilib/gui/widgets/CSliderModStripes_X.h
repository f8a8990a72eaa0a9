#pragma once
// The slider with modulation stripes beside its track: each stripe shows the depth of the
// modulation source assigned to it around the slider's value, and a dot the live value.
#include <memory>
#include <vector>

#include "quarvilib/gui/widgets/CSlider_X.h"
#include "quarvilib/gui/widgets/ModulationSources.h"

namespace qrQuarviV12_6_0_140 {

/** "SliderModStripes": with N stripes and 2N + 1 or 2N + 2 registrations, stripe i takes the
    "User1"+i one as its source selector and the "User1"+N+i one as its depth; the last
    "User10" registration is the modulated value. */
class CSliderModStripes_X : public CSlider_X {
public:
    class FilledStripeDataMod {
    public:
        explicit FilledStripeDataMod(int16_t position) : position(position) {}
        virtual ~FilledStripeDataMod() = default;
        virtual void FinishCreate();
        /** Nothing without registrations, with selector 0 or a selector outside the table. */
        virtual int GetDrawInstructions(Writer& writer, const ZCModulationSourceTable* sources);

        int16_t position;
        int16_t stripeLength = 0;
        int16_t thickness = 0;
        int16_t extent = 0;
        int32_t direction = 1;
        ZCModulationBinding binding;
        Rect rect{};

    private:
        void drawSpan(Writer& writer, int low, int high, const ZCRGBAColor& color) const;
    };

    using CSlider_X::CSlider_X;
    /** The slider part only: default stripe settings, no stripes, no source table. */
    CSliderModStripes_X(const CSliderModStripes_X& other) : CSlider_X(other) {}
    ZCBaseControl* Clone() const override { return new CSliderModStripes_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override { CSlider_X::UpdatePointerSelf(key); }
    int GetDrawInstructions(Writer& writer) override;
    int ReadFromXMLCustom(const XML::CXMLElement* element) override;

    const std::vector<std::unique_ptr<FilledStripeDataMod>>& GetStripes() const { return fStripes; }
    int16_t GetDotPathLength() const { return fDotPathLength; }
    int16_t GetStripeLength() const { return fStripeLength; }

private:
    void assignRegistrations();
    void drawDot(Writer& writer);

    const ZCModulationSourceTable* fSources = nullptr; // the algorithm's
    int16_t fStripeThickness = 3;
    int16_t fStripeLength = 0;
    int16_t fDotPathLength = 0;
    int16_t fDotPosition = 0;
    ZCRGBAColor fDefaultDotColor{255, 255, 255, 80};
    ZCRGBAColor fDotColor{255, 255, 255, 80};
    std::vector<std::unique_ptr<FilledStripeDataMod>> fStripes;
};

} // namespace qrQuarviV12_6_0_140
