#pragma once
// Owners, dependents and a controller double for the Binding value tests.

#include <string>
#include <vector>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/IDependent.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/IPlugController4.h"

namespace bindingtest {

/** An owner that counts the typed updates it is given. */
class CountingOwner final : public Brimvale::CmObject {
    BRIMVALE_CLASS(CountingOwner, CmObject)
public:
    void update(Brimvale::CmObject* /*changed*/, int32_t message) override { messages.push_back(message); }
    using CmObject::update;

    std::vector<int32_t> messages;
};

/** A dependent that records the messages it hears and removes itself when the value dies. */
class Recorder final : public Brimvale::IDependent {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    void update(Brimvale::FUnknown* changed, int32_t message) override;

    std::vector<int32_t> messages;
};

/** A controller that records valueChanged, beginEdit and endEdit calls. */
class ControllerDouble final : public Brimvale::Kmx::IPlugController, public Brimvale::Kmx::IPlugController4 {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Brimvale::tresult findValueByTitle(const char*, Brimvale::Binding::IValue2**) override {
        return Brimvale::kResultFalse;
    }
    Brimvale::tresult valueChanged(Brimvale::Binding::IValue2* value, int32_t id) override;
    Brimvale::tresult beginEdit(Brimvale::Binding::IValue2* value) override;
    Brimvale::tresult endEdit(Brimvale::Binding::IValue2* value) override;
    /** Its face for plugInto. */
    Brimvale::FUnknown* asTarget() { return static_cast<Brimvale::Kmx::IPlugController*>(this); }

    std::vector<std::string> calls;
    /** Whether it answers IPlugController4. */
    bool answersEdits = true;
};

/** The text of a value's toString as 8-bit text. */
std::string textOf(Brimvale::Binding::Value& value);

} // namespace bindingtest
