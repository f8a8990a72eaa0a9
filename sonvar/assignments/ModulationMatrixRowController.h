#pragma once
// The module controller of one modulation-matrix row: the row's two source groups and its
// destination group, the live source reference of both "Info" parameters, and value blocks
// shared with every other row that holds the same settings.

#include <cstdint>

#include "sonvar/core/ModuleController.h"

namespace Sonvar {

class ModulationMatrixRowDoc;
class UnitInformer;

/** Control side only. Its unit information (the layout's units and program lists) is a part of
    its own, answered for the unit-information ids. */
class ModulationMatrixRowController final : public ModuleController {
public:
    static constexpr Brimvale::FUID iid{0xC62F02F5, 0x2E4246DD, 0x8E47BF9A, 0xF65487F7};
    static constexpr Brimvale::FUID classId{0x22A1AE95, 0x917F4FB8, 0xBBE2C4C3, 0x4B209B11};
    /** Groups "Source1" and "Source2" of ten parameters each, "Destination" of three. */
    static constexpr int32_t kParameterCount = 23;

    /** Over the row component layout; `owner` (not retained) is the row, or null. */
    explicit ModulationMatrixRowController(ModulationMatrixRowDoc* owner);

    /** The row-controller id answers the controller, the unit-information ids its informer part. */
    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** "Info" of a bound slot answers the binding's reference, every other id the stored value. */
    Brimvale::tresult getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) override;
    /** Against a reference: only the groups whose value block is not the reference's own. */
    Brimvale::tresult writeParameterState(Brimvale::IBStream* stream, ModuleController* reference) override;
    /** Reads, then shares the blocks with equal rows. */
    Brimvale::tresult readParameterState(Brimvale::IBStream* stream) override;
    bool internsValueBlocks() const override { return true; }

    /** The row, or null for a controller without owner. */
    ModulationMatrixRowDoc* row() const { return row_; }
    void setRow(ModulationMatrixRowDoc* row) { row_ = row; }

protected:
    ~ModulationMatrixRowController() override;

private:
    ModulationMatrixRowDoc* row_;
    UnitInformer* units_; // one reference
};

/** A new controller (the caller's reference), initialised with the process-wide host context. */
ModulationMatrixRowController* createModulationMatrixRowController(ModulationMatrixRowDoc* owner);

} // namespace Sonvar
