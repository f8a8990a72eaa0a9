#pragma once
// The synth zone's edit controller and the zone module's class factory.

#include <cstdint>

#include "sonvar/core/ModuleProcessor.h" // chooses the synth side of the SDK
#include "sonvar/core/ModuleController.h"
#include "sonvar/voice/IZoneControllerEx.h"
#include "brimvale/sdk/kmx/IPluginFactory.h"

namespace Sonvar {

/** Finds the controller of a matrix row; the zone's document supplies it. */
class IZoneRowControllers {
public:
    virtual ModuleController* rowController(int32_t row) = 0;

protected:
    ~IZoneRowControllers() = default;
};

/** Holds the zone's values over its layout's complete table. Control side. */
class OrbinZoneController final : public ModuleController, public IZoneControllerEx {
    BRIMVALE_CLASS(OrbinZoneController, ModuleController)
public:
    static constexpr Brimvale::FUID iid{0x6E24B0C7, 0x1F8A4D39, 0xA05C7E12, 0xD3B94F68};
    static constexpr int32_t kMatrixRows = 32;
    static constexpr int32_t kChannelWidth = 2;
    /** A send gain that switches between zero and non-zero carries this change flag. */
    static constexpr uint32_t kSendSwitched = 0x10000000;

    OrbinZoneController();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** The X-LFO rates show their note length unless their free-rate switch is on. */
    Brimvale::tresult valueToText(Brimvale::Kmx::ParamId id, double value, char16_t text[128]) override;
    Brimvale::tresult setNormalizedValueAt(int32_t id, uint32_t flags, double value) override;
    /** Matrix-row ids go to the row's controller (row bits 22-27, its id in bits 0-21). */
    Brimvale::tresult takeProcessorValue(ModuleProcessor* processor, int32_t id, Brimvale::IBStream* stream,
                                         double value) override;
    uint64_t parameterHints(int32_t id) override;
    /** The zone processors' layout. */
    const ComponentLayout* getComponentLayout() const override;
    /** kSendSwitched for a send gain (ids 0x350001-0x350004) going between zero and non-zero. */
    static uint32_t sendSwitchFlag(int32_t id, double current, double value);

    void setRowControllers(IZoneRowControllers* rows) { rows_ = rows; }
    uint32_t retain() override { return ModuleController::retain(); }
    uint32_t release() override { return ModuleController::release(); }
    /** The zone's matrix rows. */
    int32_t getModulationRowCount() override { return kMatrixRows; }

private:
    IZoneRowControllers* rows_ = nullptr;
};

/** The zone module's factory: "Zone" (the processor) and "Zone Controller"; registers the voice
    processor's size with the voice pool. One reference for the caller. */
Brimvale::Kmx::IPluginFactory* createZoneFactory();
/** The voice pool's room for a synth zone voice (also done by the factory). */
void registerSynthZoneVoiceSize();

} // namespace Sonvar
