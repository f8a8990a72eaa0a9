#pragma once
// The reverb's controller.

#include <vector>

#include "brimvale/sdk/pluginset/EditController2Vu.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

class ChambraUnitData;
using Kmx::IMessage;
using Kmx::ParamId;
using Kmx::ParamValue;

/** The reverb's values (curved rows through transformers over the reverb's mappings), its texts,
    the random variation control, the older presets and the processor's state. */
class ChambraController : public Kmx::EditController2Vu {
public:
    static constexpr const char* kViewName = "AudioPlugChambra";
    /** The app build's controller keeps the processor's "channelSetup" and answers "hasSurround"
        from it; the synth build's takes no notice and answers no. */
    static constexpr bool kFollowsChannelSetup = Kmx::kAppSide;
    /** The app build offers the base's idle-handler interface; the synth build does not. */
    static constexpr bool kOffersIdleHandler = Kmx::kAppSide;

    ChambraController();
    ~ChambraController() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditController2Vu)

    /** The value list: one value per row, the curved rows transformed, then the meters. */
    tresult initialize(FUnknown* context) override;
    /** "kmx2Preset", "kmx2PresetBank" and "channelSetup"; others to the base. */
    tresult notify(IMessage* message) override;
    /** Records, or an older program or bank chunk. */
    tresult applyComponentState(IBStream* stream) override;
    /** The values without the meters. */
    int32_t parameterCount() override;
    tresult valueToText(ParamId id, ParamValue normalized, char16_t text[128]) override;
    tresult textToValue(ParamId id, const char16_t* text, ParamValue& normalized) override;
    ParamValue normalizedToPlain(ParamId id, ParamValue normalized) override;
    ParamValue plainToNormalized(ParamId id, ParamValue plain) override;
    /** The random-variation id sets a random variation. */
    tresult setNormalizedValue(ParamId id, ParamValue normalized) override;
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    /** `length` bytes of records (26 for 3640 in the app build), each clamped to 0..1; records
        that are not numbers, and in the synth build repeated ids, are skipped. */
    void applyStateRecords(IBStream* stream, int32_t length) override;

    /** 0 (yes) for "hasDisplay", and for "hasSurround" while the buses are surround; else 1. */
    tresult hasFeature(const char* feature) const;
    virtual const char* viewName() const { return kViewName; }
    /** The values of an older program text on the rows of the same index (not bypass). */
    virtual void importProgramText(const char* data, int32_t size);
    /** The current program of an older bank text, likewise. */
    virtual void importBankText(const char* data, int32_t size);

    bool hasSurround() const { return surround; }

protected:
    /** A derived edition's own rows replace the full table. */
    ChambraController(const Descriptor* table, int32_t count);
    /** The number of rows that are parameters (not meters). */
    int32_t ownRowCount() const { return parameterCount_ - meterRows; }
    /** Sets the normalized values on the rows of index 0, 1, 2, ... (not bypass), reporting them. */
    void applyRowValues(const std::vector<float>& values);
    static double randomVariation();
    /** Sets a value's normalized position (through its transformer when it has one). */
    void setNormalizedOn(Binding::IValue2* value, float normalized, bool notify);

    ChambraUnitData* unitData; // one reference
    bool surround = false;

private:
    void buildChambraValues();
    Binding::IValue2* makeCurvedValue(const Descriptor& d);

    int32_t meterRows;
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
