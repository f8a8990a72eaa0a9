#include "brimvale/sdk/kmx/EditController.h"

#include "brimvale/sdk/kmx/IEditHandler.h"
#include "brimvale/sdk/kmx/IEditHandler2.h"
#include "brimvale/sdk/kmx/Parameter.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

int32_t theKnobMode = 0;

} // namespace

int32_t EditController::knobMode() {
    return theKnobMode;
}

EditController::~EditController() {
    dropEditHandler();
}

tresult EditController::findInterface(const FUID& iid, void** obj) {
    if (iid == IEditController::iid) return answerInterface(static_cast<IEditController*>(this), obj);
    if (iid == IEditController2::iid) return answerInterface(static_cast<IEditController2*>(this), obj);
    return ComponentBase::findInterface(iid, obj);
}

tresult EditController::initialize(FUnknown* context) {
    return ComponentBase::initialize(context);
}

void EditController::dropEditHandler() {
    if (editHandler_ != nullptr) editHandler_->release();
    editHandler_ = nullptr;
    if (editHandler2_ != nullptr) editHandler2_->release();
    editHandler2_ = nullptr;
}

tresult EditController::terminate() {
    parameters_.removeAll();
    dropEditHandler();
    return ComponentBase::terminate();
}

tresult EditController::describeParameter(int32_t index, ParameterInfo& info) {
    Parameter* parameter = parameters_.at(index);
    if (parameter == nullptr) return kResultFalse;
    info = parameter->info();
    return kResultOk;
}

tresult EditController::describeParameterById(ParamId id, ParameterInfo& info) {
    Parameter* parameter = parameterObject(id);
    if (parameter == nullptr) return kResultFalse;
    info = parameter->info();
    return kResultOk;
}

tresult EditController::valueToText(ParamId id, ParamValue valueNormalized, char16_t text[128]) {
    Parameter* parameter = parameterObject(id);
    if (parameter == nullptr) return kResultFalse;
    parameter->formatValue(valueNormalized, text);
    return kResultOk;
}

tresult EditController::textToValue(ParamId id, const char16_t* text, ParamValue& valueNormalized) {
    Parameter* parameter = parameterObject(id);
    return parameter != nullptr && text != nullptr && parameter->parseValue(text, valueNormalized) ? kResultOk
                                                                                                   : kResultFalse;
}

ParamValue EditController::normalizedToPlain(ParamId id, ParamValue valueNormalized) {
    Parameter* parameter = parameterObject(id);
    return parameter != nullptr ? parameter->plainFromNormalized(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainToNormalized(ParamId id, ParamValue plainValue) {
    Parameter* parameter = parameterObject(id);
    return parameter != nullptr ? parameter->normalizedFromPlain(plainValue) : plainValue;
}

ParamValue EditController::normalizedValue(ParamId id) {
    Parameter* parameter = parameterObject(id);
    return parameter != nullptr ? parameter->normalized() : 0.0;
}

tresult EditController::setNormalizedValue(ParamId id, ParamValue value) {
    Parameter* parameter = parameterObject(id);
    if (parameter == nullptr) return kResultFalse;
    parameter->setNormalized(value);
    return kResultOk;
}

tresult EditController::setEditHandler(IEditHandler* handler) {
    if (handler == editHandler_) return kResultOk;
    if (handler != nullptr) handler->retain();
    dropEditHandler();
    editHandler_ = handler;
    void* second = nullptr;
    if (handler != nullptr && handler->findInterface(IEditHandler2::iid, &second) == kResultOk)
        editHandler2_ = static_cast<IEditHandler2*>(second);
    return kResultOk;
}

tresult EditController::setKnobMode(int32_t mode) {
    theKnobMode = mode;
    return kResultOk;
}

tresult EditController::beginEdit(ParamId id) {
    return editHandler_ != nullptr ? editHandler_->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamId id, ParamValue valueNormalized) {
    return editHandler_ != nullptr ? editHandler_->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamId id) {
    return editHandler_ != nullptr ? editHandler_->endEdit(id) : kResultFalse;
}

tresult EditController::beginEditGroup() {
    return editHandler2_ != nullptr ? editHandler2_->beginEditGroup() : kNotImplemented;
}

tresult EditController::endEditGroup() {
    return editHandler2_ != nullptr ? editHandler2_->endEditGroup() : kNotImplemented;
}

tresult EditController::markDirty(bool state) {
    return editHandler2_ != nullptr ? editHandler2_->markDirty(state) : kNotImplemented;
}

tresult EditController::requestEditorOpen(const char* name) {
    return editHandler2_ != nullptr ? editHandler2_->requestEditorOpen(name) : kNotImplemented;
}

Parameter* EditController::parameterObject(ParamId id) {
    return parameters_.find(id);
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
