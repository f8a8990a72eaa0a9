#pragma once
// What the end-to-end tests that touch the inspector share.

#include <functional>
#include <string>

#include "Model/Audio/Mixdown.h"
#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/InspectorView.h"
#include "View/Popup/PopupController.h"

namespace tonaro::test {

/** The inspector neither animates nor scrolls: a touch that begins now reaches the section its
    frames place under it (a touch that begins while the sections move scrolls them instead). */
inline bool inspectorAtRest(const InspectorView& inspector) {
    return !inspector.rootGroup()->areAnimationsActive() && !inspector.groupSections()->isMoving();
}

/** A tap on the inspector reaches it: it rests, and neither a popup nor a running mixdown's
    browser takes touches. */
inline bool inspectorTakesTaps(const InspectorView& inspector) {
    return inspectorAtRest(inspector) && !PopupController::sharedInstance().isPopupVisible() &&
           !Mixdown::sharedInstance().running();
}

/** What else could have taken a tap meant for the inspector, for a failure's message. */
inline std::string inspectorTouchState(const InspectorView& inspector) {
    auto yesNo = [](bool on) { return on ? "yes" : "no"; };
    return std::string(" (inspector extended: ") + yesNo(inspector.extended()) +
           ", at rest: " + yesNo(inspectorAtRest(inspector)) +
           ", popup shown: " + yesNo(PopupController::sharedInstance().isPopupVisible()) +
           ", mixdown running: " + yesNo(Mixdown::sharedInstance().running()) + ")";
}

using ScenePointTap = std::function<void(platform::CGPoint)>;
using StateWait = std::function<bool(const std::function<bool()>&)>;

/** Taps the header of `section` until the section has opened and the inspector rests; an
    empty text, or what failed. The inspector lays its sections out again on the main thread
    as notifications arrive (a track list changed, automation recorded): one handled between a
    touch's start and its end moves the header from under the tap, which then opens nothing, so
    a tap whose header moved is made again where the header now is. */
inline std::string openSection(const InspectorView& inspector, const InspectorSectionTemplate& section,
                               const ScenePointTap& tap, const StateWait& waitUntil) {
    constexpr int kTaps = 3;
    for (int attempt = 0; attempt < kTaps; ++attempt) {
        if (!waitUntil([&] { return inspectorTakesTaps(inspector); }))
            return "the inspector did not come to rest for a tap" + inspectorTouchState(inspector);
        const platform::CGRect tapped = section.groupHeader()->getAbsoluteFrame();
        tap({tapped.origin.x + tapped.size.width / 2, tapped.origin.y + tapped.size.height / 2});
        const auto opened = [&] { return section.extended() && !inspector.rootGroup()->areAnimationsActive(); };
        const auto movedAway = [&] {
            return !section.extended() && section.groupHeader()->getAbsoluteFrame() != tapped;
        };
        if (!waitUntil([&] { return opened() || movedAway(); }))
            return "the header did not open the section" + inspectorTouchState(inspector);
        if (opened()) return {};
    }
    return "the header moved from under " + std::to_string(kTaps) + " taps";
}

} // namespace tonaro::test
