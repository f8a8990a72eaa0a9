#pragma once
// The sub-controller of one EQ band view.

#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE {

class HighEndEQController;

/** The values of one band (on, frequency, gain, Q, type for bands 1 and 4, invert) under the main
    table's ids. Edits go to the owning EQ controller, which reports them. Controller thread. */
class EqBandController final : public Kmx::EditController2 {
public:
    static constexpr const char* kHasTypeOption = "hasType";

    /** `band` 0..3; `owner` is not owned. */
    EqBandController(int32_t band, HighEndEQController* owner);

    /** The band's values: switches, floats, the type list and the mapped frequency. */
    tresult initialize(FUnknown* context) override;
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;
    tresult textToValue(Kmx::ParamId id, const char16_t* text, Kmx::ParamValue& normalized) override;
    Kmx::ParamValue normalizedToPlain(Kmx::ParamId id, Kmx::ParamValue normalized) override;
    Kmx::ParamValue plainToNormalized(Kmx::ParamId id, Kmx::ParamValue plain) override;
    /** Keeps the value, then the owner takes the edit. */
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    /** Every view template is accepted (0). */
    tresult acceptsViewTemplate(const char*) { return kResultOk; }
    /** "hasType": 0 for the bands with a type row, else 1; 1 for any other option. */
    tresult hasViewOption(const char* name);

    int32_t band() const { return bandIndex; }

private:
    int32_t bandIndex;
    HighEndEQController* owner;
};

} // namespace Brimvale::PluginSet::HighendEQPlugin::inline BRIMVALE_SIDE
