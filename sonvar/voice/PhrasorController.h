#pragma once
// The controller of the phrase player: the layout's parameters, the default user pattern and
// variation data it fills in, and the mapping of state edits to the variation in force.

#include <cstdint>

#include "sonvar/core/IParameterIdMapper.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

/** Control side. */
class PhrasorController : public ModuleController, public IParameterIdMapper {
    BRIMVALE_CLASS(PhrasorController, ModuleController)
public:
    BRIMVALE_REFCOUNT_METHODS(ModuleController)
    /** IParameterIdMapper answers its own face, every other id as the module controller. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Edit flag: a state parameter is set in the main state and all seven variations. */
    static constexpr uint32_t kEditAllVariations = 0x20000000;

    PhrasorController();

    /** The base's, then `prepareDefaults`. */
    Brimvale::tresult initialize(Brimvale::FUnknown* context) override;
    Brimvale::tresult readParameterState(Brimvale::IBStream* stream) override;
    /** Fills what is empty: a 32-step main user pattern, and each variation's phrase, phrase
        name and user pattern from the main state's. */
    void prepareDefaults();
    /** "Variation" shows 1..8. */
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, double value, char16_t text[128]) override;
    Brimvale::tresult setNormalizedValueAt(int32_t id, uint32_t flags, double value) override;
    /** A state id in the variation the controller shows ("Variation" above 0). */
    int32_t mapParameterId(int32_t id) override;
    static bool isMappedParameter(int32_t id);

    static Brimvale::FUnknown* createInstance(void* context);

protected:
    ~PhrasorController() override = default;

private:
    bool isEmptyData(int32_t id, int32_t emptySize);
    void copyData(int32_t from, int32_t to);
};

} // namespace Sonvar
