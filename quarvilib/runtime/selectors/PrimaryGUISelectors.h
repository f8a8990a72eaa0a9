#pragma once
// The selectors answered by the instance's primary GUI.
// Main thread, with the primary GUI.
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"

namespace qrQuarviV12_6_0_140::selectors {

/** `use` with the primary GUI, answering its status; `missing` without a GUI. */
template <typename Use>
int OnPrimaryGUI(const cALGORITHM& algorithm, Use&& use, int missing = cALGORITHM::kNoPrimaryGUI) {
    CStandardGUI_X* gui = algorithm.GetGUIPtr(cALGORITHM::kPrimaryGUIName);
    return gui != nullptr ? use(*gui) : missing;
}

/** As OnPrimaryGUI, answering kGUINotInitialised (the value untouched) without a GUI or while
    its description is not loaded. */
template <typename Use> int OnInitialisedPrimaryGUI(const cALGORITHM& algorithm, Use&& use) {
    return OnPrimaryGUI(
        algorithm,
        [&](CStandardGUI_X& gui) { return gui.IsGUIResourceLoaded() ? use(gui) : kGUINotInitialised; },
        kGUINotInitialised);
}

/** `act` on the primary GUI; 0. */
template <typename Act> int ActOnPrimaryGUI(const cALGORITHM& algorithm, Act&& act) {
    return OnPrimaryGUI(algorithm, [&](CStandardGUI_X& gui) {
        act(gui);
        return 0;
    });
}

} // namespace qrQuarviV12_6_0_140::selectors
