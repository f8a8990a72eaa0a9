#pragma once
// What a popup's two buttons offer: the texts drawn on them.

#include <string>
#include <utility>

#include "Pixwell/Nodes/PWButton.h"
#include "View/Popup/PopupView.h"

namespace tonaro::test {

/** The OK and the Cancel button's labels. */
inline std::pair<std::string, std::string> choicesOf(const PopupView& popup) {
    return {popup.btnOk()->getText(), popup.btnCancel()->getText()};
}

} // namespace tonaro::test
