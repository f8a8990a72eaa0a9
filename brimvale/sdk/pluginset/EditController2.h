#pragma once
// The controller base of every effect of the effect set.

#include <memory>
#include <vector>

#include "brimvale/base/Binding/IValueStringRepresentation.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/IPlugController4.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/kmx/CUnitInfo.h"
#include "brimvale/sdk/kmx/EditController.h"
#include "brimvale/sdk/pluginset/ControllerValueList.h"
#include "brimvale/sdk/pluginset/ParameterInfoAccessor.h"

namespace Brimvale::Kmx {
class IHostClasses;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class CurveData;

/** Turns an effect's parameter table into binding values (one per integer, continuous and switch
    row), host descriptions, value texts and text parsing, applies the processor's state to the
    values without echoing it to the host, and sends edits of the values to the host.
    Controller thread only. */
class EditController2 : public EditController,
                        public IPlugController,
                        public IPlugController4,
                        public IIdleHandler,
                        public Binding::IValueStringRepresentation {
    BRIMVALE_CLASS(EditController2, EditController)
public:
    using Descriptor = Param::ParameterDescriptor;

    /** `table` and `units` are constant and not owned. With `skipHostSetup` false, initialize
        calls prepareHostServices unless the module knows the host's class factory. */
    EditController2(const Descriptor* table, int32_t count, const UnitDescriptor* units, int32_t unitCount,
                    bool skipHostSetup = false);
    ~EditController2() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(EditController)

    // Plug-in base and messages.
    /** Makes the value list and one value per integer, continuous and switch row. */
    tresult initialize(FUnknown* context) override;
    /** Releases the values first. */
    tresult terminate() override;
    /** 1: the base handles no message. */
    tresult notify(IMessage* message) override;

    // Edit controller.
    /** Applies the processor's current-format state to the values. */
    tresult applyComponentState(IBStream* stream) override;
    /** The number of values. */
    int32_t parameterCount() override;
    /** By table index; 1 beyond the table and for placeholder rows. */
    tresult describeParameter(int32_t index, ParameterInfo& info) override;
    tresult describeParameterById(ParamId id, ParameterInfo& info) override;
    /** "On"/"Off" for switches, else the plain value in the row's format ("%.1f" without one). */
    tresult valueToText(ParamId id, ParamValue normalized, char16_t text[128]) override;
    /** The first number in the text (a comma counts as the decimal point), normalized unclamped. */
    tresult textToValue(ParamId id, const char16_t* text, ParamValue& normalized) override;
    ParamValue normalizedToPlain(ParamId id, ParamValue normalized) override;
    ParamValue plainToNormalized(ParamId id, ParamValue plain) override;
    ParamValue normalizedValue(ParamId id) override;
    /** Sets the value silently; 1 without it. */
    tresult setNormalizedValue(ParamId id, ParamValue normalized) override;
    void* createView(const char*) override { return nullptr; }
    tresult setKnobMode(int32_t) override { return kResultFalse; }
    tresult openHelp(bool) override { return kResultFalse; }
    tresult openAboutBox(bool) override { return kResultFalse; }

    // Values.
    tresult findValueByTitle(const char* title, Binding::IValue2** value) override;
    /** The clamped normalized value to the host as an edit, unless a state is being applied. */
    tresult valueChanged(Binding::IValue2* value, int32_t id) override;
    using EditController::beginEdit;
    using EditController::endEdit;
    /** The host's begin and end of an edit for the value's tag. */
    tresult beginEdit(Binding::IValue2* value) override;
    tresult endEdit(Binding::IValue2* value) override;
    void onIdle() override {}
    tresult valueToString(Binding::IValue2* value, IStringResult* out) override;
    tresult valueFromString(Binding::IValue2* value, const char16_t* text) override;

    // For derived controllers.
    /** 0 and whether the host's name equals `name` (ignoring case); 1 without a host. */
    virtual tresult isHostNamed(const char* name, bool& named);
    /** Makes the controller the text conversion of every value whose row is not of type 3. */
    virtual tresult attachStringRepresentation();
    virtual tresult fillParameterInfo(int32_t index, ParameterInfo& info);
    /** Reads count / 144 records and applies each to the first unused row with its id. */
    virtual void applyStateRecords(IBStream* stream, int32_t count);
    virtual void afterComponentState() {}
    /** The normalized values of the listed ids that have values. */
    virtual void fillCurveData(CurveData& curve, const std::vector<int32_t>& ids);
    /** The rows of the ids, in id order; an id without a row leaves a placeholder row at the next
        position, which the next copied row overwrites. Answers the rows copied. */
    static int32_t filterDescriptors(const Descriptor* table, int32_t count, Descriptor* out,
                                     const int32_t* ids, int32_t idCount);
    virtual tresult sendIntMessage(const char* id, int64_t value);
    virtual tresult sendTextMessage(const char* id, const char* text);
    virtual tresult sendBinaryMessage(const char* id, const void* data, uint32_t size);
    virtual tresult setPlainValue(int32_t id, bool notify, float value);
    virtual tresult setNormalizedValueNotify(int32_t id, bool notify, float value);
    /** Nothing here: the synth side's module holds the host's class factory. */
    virtual void prepareHostServices(FUnknown*) {}
    /** App side: asks the context for its class factory and keeps it, with the reference the
        request adds, as the set's shared factory (null when refused). */
    void acquireHostClassFactory(FUnknown* context);
    /** App side: the shared factory while a controller holds it. */
    static IHostClasses* sharedHostClasses();

    ControllerValueList* valueList() const { return values.get(); }
    Param::ParameterInfoAccessor& parameterTable() { return parameterInfo; }
    CUnitInfo* unitInfo() const { return units_; }
    bool isApplyingState() const { return applyingState; }

protected:
    /** The module's class factory, else the one found by prepareHostServices. */
    IHostClasses* hostClasses() const;
    Binding::IValue2* valueOf(uint32_t id) const;
    /** The value list and one value per registered row of a value-making type. */
    void buildValues();
    /** Whether initialize makes a value for the id; all ids here. */
    virtual bool isParameterRegistered(uint32_t) { return true; }
    /** Makes the value of one row by its type; null for types without a base value. */
    Binding::IValue2* makeValueFor(const Descriptor& d);

    Param::ParameterInfoAccessor parameterInfo;
    int32_t parameterCount_;
    CUnitInfo* units_; // one reference
    std::unique_ptr<ControllerValueList> values;
    std::vector<int32_t> indexList;
    bool applyingState = false;
    bool skipHostSetup;
    bool holdsSharedHostClasses = false; // one reference of the shared factory
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
