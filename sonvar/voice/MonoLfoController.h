#pragma once
// The controller of the Mono LFO module: its ten parameters and its one modulation output.

#include <cstdint>

#include "sonvar/core/ModuleController.h"

namespace Sonvar {

/** What a module controller tells about the modulation outputs of its module. */
class IModulationOutputInfo {
public:
    static constexpr Brimvale::FUID iid{0x3C1E8D20, 0x5B7A4F61, 0x9E2D7C44, 0x1A6B0F93};
    virtual int32_t modulationOutputCount() = 0;
    /** kInvalidArgument for an index without an output. */
    virtual Brimvale::tresult modulationOutputName(int32_t index, char16_t name[128]) = 0;
    /** The output is one value for the whole layer, and it is a bipolar value: both 1 here. */
    virtual int32_t isLayerWide() = 0;
    virtual int32_t isBipolar() = 0;

protected:
    ~IModulationOutputInfo() = default;
};

/** Control side. */
class MonoLfoController final : public ModuleController, public IModulationOutputInfo {
    BRIMVALE_CLASS(MonoLfoController, ModuleController)
public:
    MonoLfoController();
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    int32_t modulationOutputCount() override { return 1; }
    /** "Fade" for index 0. */
    Brimvale::tresult modulationOutputName(int32_t index, char16_t name[128]) override;
    int32_t isLayerWide() override { return 1; }
    int32_t isBipolar() override { return 1; }

    static Brimvale::FUnknown* createInstance(void* context);

protected:
    ~MonoLfoController() override = default;
};

} // namespace Sonvar
