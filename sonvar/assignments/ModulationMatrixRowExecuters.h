#pragma once
// The undoable insertion, replacement and removal of a modulation matrix's rows: each runs the
// matrix's direct edit and keeps what reverses it.

#include <cstdint>

#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

class IModulationMatrixRowDoc;
class IObjectDoc;
class ModulationMatrixDoc;

/** The matrix (kept alive through its zone, retained) and the edit's index and title. */
class ModulationMatrixRowExecuter : public SelectiveExecutor {
public:
    ModulationMatrixRowExecuter(ModulationMatrixDoc& matrix, int32_t index, int32_t contextValue,
                                const Brimvale::String& title);
    ~ModulationMatrixRowExecuter() override;

protected:
    /** Replaces the held row (either may be null), taking a reference to the new one. */
    static void hold(IModulationMatrixRowDoc*& slot, IModulationMatrixRowDoc* row);
    /** The entry's row (null for an empty entry) into `slot`; false when a stored entry is no row. */
    bool holdEntry(IModulationMatrixRowDoc*& slot);

    ModulationMatrixDoc& matrix_;
    IObjectDoc* zone_;
    int32_t index_;
};

/** Undo context 2; remembers the index the clamped insertion used. */
class ModulationMatrixInsertExecuter final : public ModulationMatrixRowExecuter {
public:
    ModulationMatrixInsertExecuter(ModulationMatrixDoc& matrix, int32_t index, IModulationMatrixRowDoc* row,
                                   const Brimvale::String& title);
    ~ModulationMatrixInsertExecuter() override;
    bool doStep() override;
    bool undoStep() override;
    bool redoStep() override { return doStep(); }
    /** -1 while not inserted. */
    int32_t insertedIndex() const { return insertedIndex_; }

private:
    IModulationMatrixRowDoc* row_ = nullptr;
    int32_t insertedIndex_ = -1;
};

/** Undo context 1; keeps the replaced row (null for an empty entry) until undone. */
class ModulationMatrixReplaceExecuter final : public ModulationMatrixRowExecuter {
public:
    ModulationMatrixReplaceExecuter(ModulationMatrixDoc& matrix, int32_t index, IModulationMatrixRowDoc* row,
                                    const Brimvale::String& title);
    ~ModulationMatrixReplaceExecuter() override;
    bool doStep() override;
    bool undoStep() override;
    bool redoStep() override { return doStep(); }

private:
    IModulationMatrixRowDoc* newRow_ = nullptr;
    IModulationMatrixRowDoc* oldRow_ = nullptr;
};

/** Undo context 1; keeps the removed row, with its bindings, until undone. */
class ModulationMatrixRemoveExecuter final : public ModulationMatrixRowExecuter {
public:
    ModulationMatrixRemoveExecuter(ModulationMatrixDoc& matrix, int32_t index, const Brimvale::String& title);
    ~ModulationMatrixRemoveExecuter() override;
    bool doStep() override;
    bool undoStep() override;
    bool redoStep() override { return doStep(); }

private:
    IModulationMatrixRowDoc* removedRow_ = nullptr;
};

} // namespace Sonvar
