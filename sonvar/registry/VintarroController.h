#pragma once
// The main-thread half of the synth's layer module: a module controller over the 393 synth
// parameters that decides how each reaches the engine.

#include <cstdint>

#include "brimvale/base/FUID.h"
#include "sonvar/core/ModuleController.h"

namespace Sonvar {

class IPlugParametersCallbacks;
class ParameterAssignmentsSetDoc;

/** The 290 host rows go to the layer processor (and through their assignments to the engine);
    the matrix, arpeggio-controller, effect-order and legacy LFO parameters are written into the
    engine documents here and never forwarded; the arpeggio data is mirrored into the phrase
    player. Control side: every operation runs on the module's one thread. */
class VintarroController : public ModuleController {
    BRIMVALE_CLASS(VintarroController, ModuleController)
public:
    static constexpr Brimvale::FUID classId{0x14C99345, 0xA31C448E, 0x873B282A, 0x4AC16925};
    /** Bit 0 of setParameter's side: a change from the host (forwarded), else from the engine. */
    static constexpr uint32_t kHostSide = 0x1;

    /** Over the synth parameter table; not initialised, no callbacks. */
    VintarroController();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;

    /** The plug controller's side (not owned); null detaches. */
    void setCallbacks(IPlugParametersCallbacks* callbacks) { callbacks_ = callbacks; }
    IPlugParametersCallbacks* callbacks() const { return callbacks_; }
    /** Set while a state of a version before the current LFO sync parameters is read: their
        old pair is converted as it arrives. */
    void setLegacyLfoSync(bool legacy) { legacyLfoSync_ = legacy; }
    bool legacyLfoSync() const { return legacyLfoSync_; }

    /** setParameter from the host side. */
    Brimvale::tresult setNormalizedValue(Brimvale::Kmx::ParamId id, double value) override;
    /** The base, then the arpeggio data mirrored into the phrase player. */
    Brimvale::tresult setParamData(int32_t id, Brimvale::IBStream* stream) override;
    /** The arpeggio data from the phrase player while it is reachable (other ids -1 then). */
    Brimvale::tresult getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) override;
    /** Messages from the processor are ignored: 0. */
    Brimvale::tresult notify(Brimvale::Kmx::IMessage* message) override;
    /** A value the processor reported: kept and told to the owner document, nothing forwarded;
        2 for an id not in the table. */
    Brimvale::tresult takeProcessorValue(ModuleProcessor* processor, int32_t id, Brimvale::IBStream* stream,
                                         double value) override;

    /** Sets the value (a refusal is answered at once). A host-side change of a value among the
        host's rows (index below 290) that differs from the old one goes to the processor through
        the callbacks. */
    virtual Brimvale::tresult setParameter(int32_t id, uint32_t side, double value);
    /** Builds the synth's parameter assignments into `set`. */
    virtual void buildAssignments(ParameterAssignmentsSetDoc* set);
    /** Reads the engine documents back into the synth parameters. */
    virtual void syncFromEngine();
    /** Every non-data parameter in table order: setParameter from the engine side, then the
        callbacks' setPlugParameter. */
    virtual void pushAllToEngine();

protected:
    ~VintarroController() override = default;

private:
    /** The documents' part of setParameter; true when `id` is one of the controller's own. */
    bool dispatchOwnParameter(int32_t id, double value);
    /** A host's matrix offset or depth also goes into its row, which a state saves and a load
        reads back; the processor has the host's change already. */
    void keepMatrixLevel(int32_t id, double value);
    void applyLegacyLfoSync(int32_t lfo);
    void applyArpControllerPolarity(int32_t k, double value);
    /** A changed value through the base only (nothing forwarded or converted). */
    void syncValue(int32_t id, double value);

private:
    IPlugParametersCallbacks* callbacks_ = nullptr;
    bool legacyLfoSync_ = false;
};

} // namespace Sonvar
