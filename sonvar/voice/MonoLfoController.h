#pragma once
// The controller of the Mono LFO module: its ten parameters and its one modulation output.

#include <cstdint>

#include "sonvar/core/ModuleController.h"
#include "sonvar/voice/IMidiControllerEx.h"

namespace Sonvar {

/** Control side. */
class MonoLfoController final : public ModuleController, public IMidiControllerEx {
    BRIMVALE_CLASS(MonoLfoController, ModuleController)
public:
    MonoLfoController();
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    uint32_t retain() override { return ModuleController::retain(); }
    uint32_t release() override { return ModuleController::release(); }

    /** One output. */
    int32_t getModulationOutputCount() override { return 1; }
    /** "Fade" for index 0, -1 for any other. */
    int32_t getModulationOutputName(int32_t index, char16_t* buffer, int32_t capacity) override;
    /** The output is one bipolar value for the whole layer. */
    int32_t getModulationOutputInfo(int32_t /*index*/) override { return 1; }

    static Brimvale::FUnknown* createInstance(void* context);

protected:
    ~MonoLfoController() override = default;
};

} // namespace Sonvar
