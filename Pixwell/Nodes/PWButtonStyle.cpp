/*
 * Collects the per-state lists of a button look, adding a state from given values or by repeating
 * the last one.
 */
#include "Pixwell/Nodes/PWButtonStyle.h"

namespace tonaro {

namespace {

template <typename T> void repeatLast(std::vector<T>& list) {
    // The copy is complete before push_back() can move the storage that back() refers to.
    if (!list.empty()) list.push_back(T(list.back()));
}

} // namespace

void PWButtonStyle::addStateWithBoard(std::shared_ptr<PWTexture> board, std::optional<PWColor> boardColor,
                                      platform::CGPoint iconShift, std::optional<PWColor> iconColor,
                                      platform::CGPoint labelShift, std::optional<PWColor> labelColor) {
    // Counted from the board colours, which grow with each call, while boards may lag behind:
    // after two states without a board, a third with one stores it three times.
    const size_t states = boardColors_.size() + 1;
    if (board)
        while (boards_.size() < states)
            boards_.push_back(board);
    boardColors_.push_back(boardColor.value_or(PWColor::white()));
    iconColors_.push_back(iconColor.value_or(PWColor::white()));
    labelColors_.push_back(labelColor.value_or(PWColor::white()));
    iconShifts_.push_back(iconShift);
    labelShifts_.push_back(labelShift);
}

void PWButtonStyle::duplicateState() {
    repeatLast(boards_);
    repeatLast(boardColors_);
    repeatLast(iconShifts_);
    repeatLast(iconColors_);
    repeatLast(labelShifts_);
    repeatLast(labelColors_);
}

} // namespace tonaro
