#pragma once
// An undo snapshot as the states of the algorithm's parameters.
#include <vector>

#include "quarvilib/params/undo/Command.h"

namespace qrQuarviV12_6_0_140 {
class cALGORITHM;
}

namespace qrQuarviV12_6_0_140::Undo {

/** Holds the active states of every parameter that is not display-only, in index order. */
class ZCUndoCommandParameters final : public Command {
public:
    /** The algorithm must outlive the command. */
    ZCUndoCommandParameters(cALGORITHM* alg, EUndoType type);

    bool IsSameType(const Command* other) const override;
    /** The same states, compared exactly. */
    bool operator==(const Command& other) const override;
    /** Applies the states, sends the joined changes, tells the host; 0. */
    int Execute() override;

    const std::vector<double>& States() const { return m_ParamStates; }

private:
    template <typename Visit> void forEachRecorded(Visit visit) const;

    std::vector<double> m_ParamStates;
    cALGORITHM* m_pAlgorithm; // not owned
};

} // namespace qrQuarviV12_6_0_140::Undo
