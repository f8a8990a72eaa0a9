#pragma once
// The layer controller's edits of the synth's engine documents: matrix rows, the phrase
// player, the effect order of the program's bus and the controller-side conversion writer.

#include <cstdint>
#include <optional>

#include "sonvar/registry/VintarroParamHandler.h"

namespace Sonvar {

class IBusDoc;
class IMidiModuleDoc;
class IPlugParametersCallbacks;
class IProgramDoc;
class IZoneDoc;
class ModuleController;
class ModulationMatrixRowDoc;

/** Paths from the plug controller's callbacks into the program tree; every one null when a link
    is missing. Control side. */
struct VintarroTree {
    explicit VintarroTree(IPlugParametersCallbacks* callbacks);
    IProgramDoc* program = nullptr;
    IZoneDoc* zone = nullptr;
    IMidiModuleDoc* phrasePlayer = nullptr;
    IBusDoc* bus = nullptr;
    /** The zone's matrix row `r`, made when missing; null without the zone. */
    ModulationMatrixRowDoc* row(int32_t r) const;
    /** The row when it exists. */
    ModulationMatrixRowDoc* existingRow(int32_t r) const;
};

class IObjectDoc;
class ParameterProxyImp;

/** The document's parameter proxy; null for a document without one. */
ParameterProxyImp* proxyOf(IObjectDoc* doc);
/** Undoable edits of one document parameter, answering the proxy's result, −1 without one. */
int32_t setDocPlain(IObjectDoc* doc, int32_t id, double plain);
int32_t setDocNormalized(IObjectDoc* doc, int32_t id, double value);

/** An insert's kind by its name: "Mod" 1 … "EQ" 7, any other 0. */
int32_t effectKindOf(const char* name);
/** The kinds of the bus's inserts packed in 3-bit fields, position 0 lowest. */
int32_t packedEffectOrder(IBusDoc& bus);
/** Reorders the inserts to the packed kinds. Nothing changes when the order is the current one,
    when an insert's kind is unknown or met twice, or when the order is no arrangement of the
    present kinds. True when the bus holds the order afterwards. */
bool applyEffectOrder(IBusDoc& bus, int32_t order);

/** "Source" of slot `s` (1, 2) of the row from a synth source value: mono LFOs 1 and 2 become a
    module source with their reference, the others keep their number (12, 13 map to 1, 2); the
    slot's polarity takes the source's default. -1 when a step fails. */
int32_t setMatrixSource(const VintarroTree& tree, ModulationMatrixRowDoc& row, int32_t s, double value);
/** For a MIDI controller or note-expression source: the number as decimal text into "Info". */
int32_t setMatrixSourceNumber(ModulationMatrixRowDoc& row, int32_t s, double value);
/** The synth source value and number value of slot `s` of the row. */
struct MatrixSourceValues {
    double source;
    double number;
};
MatrixSourceValues readMatrixSource(const VintarroTree& tree, ModulationMatrixRowDoc& row, int32_t s);

/** The writer of the synth parameter conversions on the control side: every write an edit of a
    document of the program tree; the synth values come from `values`. */
class VintarroDocumentWriter final : public VintarroParamHandler {
public:
    VintarroDocumentWriter(IPlugParametersCallbacks* callbacks, ModuleController& values);
    double getPlugValue(int32_t id) override;
    void setZonePlain(int32_t component, int32_t id, double plain) override;
    void setZoneNormalized(int32_t component, int32_t id, double value) override;
    void setInstanceNormalized(int32_t id, double value) override;
    void setLayerPlain(int32_t component, int32_t id, double plain) override;
    void setResonatorPlain(int32_t id, double plain) override;
    void setMonoLfoPlain(int32_t index, int32_t id, double plain) override;
    void applyModFxType(int32_t type) override;

private:
    IPlugParametersCallbacks* callbacks_;
    ModuleController& values_;
    VintarroTree tree_;
};

} // namespace Sonvar
