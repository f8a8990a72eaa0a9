#pragma once

#include "brimvale/sdk/kmx/ComponentBase.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IEditController2.h"
#include "brimvale/sdk/kmx/ParameterStore.h"

namespace Brimvale::Kmx {
class IEditHandler;
class IEditHandler2;
} // namespace Brimvale::Kmx

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class Parameter;

/** The controller side of a plug-in: its parameters by id, their values and texts, and the
    host's edit handler that user edits go to. Unknown ids answer 1, 0 or the value unchanged.
    Controller thread only. */
class EditController : public ComponentBase, public IEditController, public IEditController2 {
    BRIMVALE_CLASS(EditController, ComponentBase)
public:
    /** The knob mode shared by all controllers. */
    static int32_t knobMode();

    ~EditController() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(ComponentBase)

    tresult initialize(FUnknown* context) override;
    /** Empties the store and drops the edit handler, then ComponentBase's terminate. */
    tresult terminate() override;

    // IEditController
    tresult applyComponentState(IBStream*) override { return kNotImplemented; }
    tresult loadState(IBStream*) override { return kNotImplemented; }
    tresult saveState(IBStream*) override { return kNotImplemented; }
    int32_t parameterCount() override { return parameters_.count(); }
    /** In the order the parameters were added. */
    tresult describeParameter(int32_t index, ParameterInfo& info) override;
    tresult valueToText(ParamId id, ParamValue valueNormalized, char16_t text[128]) override;
    tresult textToValue(ParamId id, const char16_t* text, ParamValue& valueNormalized) override;
    ParamValue normalizedToPlain(ParamId id, ParamValue valueNormalized) override;
    ParamValue plainToNormalized(ParamId id, ParamValue plainValue) override;
    ParamValue normalizedValue(ParamId id) override;
    /** 0 also when the value was unchanged (then nobody is told). */
    tresult setNormalizedValue(ParamId id, ParamValue value) override;
    /** Keeps the handler (one reference) and its IEditHandler2 when it offers one. */
    tresult setEditHandler(IEditHandler* handler) override;
    void* createView(const char*) override { return nullptr; }

    // IEditController2
    tresult setKnobMode(int32_t mode) override;
    tresult openHelp(bool) override { return kResultFalse; }
    tresult openAboutBox(bool) override { return kResultFalse; }

    // Edits to the host: 1 without an edit handler (3 for the IEditHandler2 ones).
    virtual tresult beginEdit(ParamId id);
    virtual tresult performEdit(ParamId id, ParamValue valueNormalized);
    virtual tresult endEdit(ParamId id);
    virtual tresult beginEditGroup();
    virtual tresult endEditGroup();

    /** No reference added; null for an unknown id. */
    virtual Parameter* parameterObject(ParamId id);
    virtual tresult describeParameterById(ParamId id, ParameterInfo& info);
    virtual tresult markDirty(bool state);
    virtual tresult requestEditorOpen(const char* name);

    ParameterStore& parameters() { return parameters_; }
    IEditHandler* editHandler() const { return editHandler_; }

protected:
    IEditHandler* editHandler_ = nullptr;   // one reference
    IEditHandler2* editHandler2_ = nullptr; // one reference
    ParameterStore parameters_;

private:
    void dropEditHandler();
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
