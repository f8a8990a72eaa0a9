#pragma once
// The EQ's edit controller.

#include <vector>

#include "brimvale/effects/pluginset/eq/EqSubControllers.h"
#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

class EqBandController;
class EqBandDataSpectrum;

/** Holds the EQ's values for host and views, keeps the response curve and the band
    sub-controllers in step with them, carries out "reset" (all bands back to their defaults)
    and "invert" (a band's gain changes sign), and converts values with the frequency mapping.
    Edits are reported to the host as begin, perform and end, except while a processor state is
    applied. Controller thread. */
class HighEndEQController final : public Kmx::EditController2Vu {
public:
    static constexpr const char* kViewName = "AudioPlugVeritone";
    static constexpr const char* kBandViewTemplate = "eqBandView";
    static constexpr int32_t kCurvePoints = 256;
    static constexpr int32_t kCurveBands = 4;

    /** The factory's create function: the controller interface of a new instance. */
    static FUnknown* create(void* context);

    HighEndEQController();
    ~HighEndEQController() override;

    /** Values (type lists, mapped frequencies), the curve object and the meters. */
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    /** "spectra" (binary) and "sampleRate" (float "value") to the curve; others to the base. */
    tresult notify(Kmx::IMessage* message) override;
    /** A change of the curve object sets the controller's value of the id given as message. */
    void update(FUnknown* changed, int32_t message) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    tresult textToValue(Kmx::ParamId id, const char16_t* text, Kmx::ParamValue& normalized) override;
    Kmx::ParamValue normalizedToPlain(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    Kmx::ParamValue plainToNormalized(Kmx::ParamId id, Kmx::ParamValue plain) override;
    /** From host or processor: meters, values, the sub-controllers, the curve and the commands. */
    tresult setNormalizedValue(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    tresult setEditHandler(Kmx::IEditHandler* handler) override;
    /** No view factory is offered to the effect set here: copies the values into the
        sub-controllers and answers null. */
    void* createView(const char* name) override;
    /** A value was edited in a view (directly or through a band). */
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    /** The processor's state: values, bands and curve; nothing goes to the host and stored
        commands are not carried out again. */
    void applyStateRecords(IBStream* stream, int32_t count) override;
    /** The listed ids' normalized values to the curve object. */
    void fillCurveData(Kmx::CurveData& curve, const std::vector<int32_t>& ids) override;

    /** 0 for "eqBandView", else 3. */
    tresult acceptsViewTemplate(const char* name);
    /** 0 and the band's sub-controller (made on first request, not referenced) for "EqBand1" to
        "EqBand4"; 1 for any other name. */
    tresult subController(const char* name, EqBandController*& result);
    /** 1 when a band took the value. */
    int32_t copyToSubControllers(Binding::IValue2* value) { return subControllers.copyValue(value); }

    EqBandDataSpectrum* curveData() const { return curve; }
    bool isSpectrumShown() const { return spectrumShown != 0; }
    const std::vector<int32_t>& curveIdList() const { return curveIds; }

private:
    /** The curve object's value, this controller's copy and the views' deferred update. */
    void updateCurve(int32_t id, float normalized);
    void resetBands();
    void invertBandGain(int32_t id);
    /** Sets a value as a command does: silently, into the bands and the curve, reported to the
        host as a whole edit. */
    void applyCommandValue(int32_t id, double normalized);
    void inEditGroup(void (HighEndEQController::*action)());

    uint8_t spectrumShown = 0;
    EqBandDataSpectrum* curve = nullptr; // one reference
    std::vector<int32_t> curveIds;
    EqSubControllers subControllers;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
