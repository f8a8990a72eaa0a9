#pragma once
// A host callback that records the automation notifications, and a helper that adds automation
// controls to the control fixture's algorithm.
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

namespace tonaro::testing {

struct AutomationRecorder {
    struct Call {
        int selector;
        intptr_t refCon2;
        double argument; // 16: the value; 17 and 18: the lead registration's position
        bool operator==(const Call&) const = default;
    };
    static int Callback(int operation, int64_t refCon, void* a, void* b, void*) {
        auto* self = reinterpret_cast<AutomationRecorder*>(refCon);
        if (operation == 16) self->calls.push_back({operation, reinterpret_cast<intptr_t>(a), *static_cast<double*>(b)});
        else if (operation == 17 || operation == 18)
            self->calls.push_back({operation, reinterpret_cast<intptr_t>(a), double(reinterpret_cast<intptr_t>(b))});
        else if (operation == 0 || operation == 4)
            self->chainCalls.push_back(operation);
        return 0;
    }
    void Install(qrQuarviV12_6_0_140::cALGORITHM& algorithm) {
        algorithm.SetExecCallBack(&Callback, reinterpret_cast<int64_t>(this));
    }
    std::vector<Call> calls;
    std::vector<int> chainCalls;
};

class AutomationFixture : public ControlFixture {
protected:
    /** A control registered to the parameters (the first the lead), added to the manager. */
    qr::ZCAutomationControl& addControl(const char* name, std::vector<unsigned long> params,
                                        qr::ZCAutomationManager* manager = nullptr) {
        auto control = std::make_unique<qr::ZCAutomationControl>(&algorithm, name);
        for (const unsigned long param : params) control->AddRegistration(qr::ZCParamRegistrationData(param));
        qr::ZCAutomationControl& added = *control;
        (manager != nullptr ? *manager : algorithm.AutomationManager()).AddNewAutomationControl(std::move(control));
        return added;
    }
    AutomationRecorder host;
};

} // namespace tonaro::testing
