/*
 * Implements the observers that the value tests share. One stores bare message numbers, the other
 * writes change and edit calls as text lines, so a test can check order and arguments by comparing
 * a vector.
 */
#include "tests/brimvale/base/Binding/BindingTestSupport.h"

#include "brimvale/base/String.h"
#include "brimvale/base/UpdateHandler.h"

using namespace Brimvale;

namespace bindingtest {

void Recorder::update(FUnknown* changed, int32_t message) {
    messages.push_back(message);
    // Unhooks itself while the destroyed message is being delivered, so no registration outlives
    // the value it names.
    if (message == IDependent::kObjectDestroyed) UpdateHandler::instance()->removeDependent(changed, this);
}

tresult ControllerDouble::findInterface(const FUID& iid, void** obj) {
    // The cast selects the IPlugController4 base before the pointer turns into void*; the other
    // base may lie at a different address.
    if (answersEdits && iid == Kmx::IPlugController4::iid) {
        *obj = static_cast<Kmx::IPlugController4*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult ControllerDouble::valueChanged(Binding::IValue2* value, int32_t id) {
    calls.push_back("changed " + std::to_string(id) + " " + std::to_string(value->getInt()));
    return kResultOk;
}

tresult ControllerDouble::beginEdit(Binding::IValue2* value) {
    calls.push_back("begin " + std::to_string(value->getId()));
    return kResultOk;
}

tresult ControllerDouble::endEdit(Binding::IValue2* value) {
    calls.push_back("end " + std::to_string(value->getId()));
    return kResultOk;
}

std::string textOf(Binding::Value& value) {
    String text;
    value.toString(text);
    return text.isEmpty() ? std::string() : std::string(text.text8());
}

} // namespace bindingtest
