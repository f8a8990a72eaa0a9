/*
 * Builds the start-up picture from plain rectangles: a full-screen backdrop, a bar for the version
 * line and a ring of eight marks. Showing collects them in one scene-graph group and keeps its
 * pointer; hiding removes that group and clears the pointer. The pointer is the only state, tested
 * and changed in blocks run on the main thread, so a repeated show or hide changes nothing.
 */
#include "View/Launch/LaunchScreen.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/PlainRectNode.h"
#include "platform/Dispatch.h"

namespace tonaro {
namespace {

constexpr uint32_t kBackdropColor = 0x10181D;
constexpr uint32_t kSpinnerColor = 0xFFFFFF;
constexpr uint32_t kVersionBarColor = 0x999999;
// The spinner's centre as fractions of the longer and the shorter side, from the top left.
constexpr double kSpinnerX = 0.526, kSpinnerY = 0.745;
constexpr int kSpinnerMarks = 8;
constexpr double kSpinnerRadiusPoints = 14, kMarkPoints = 5;
// The version line: right part of the screen, under the middle.
constexpr double kVersionX = 0.62, kVersionY = 0.615, kVersionWidth = 0.3, kVersionHeight = 0.012;

} // namespace

void LaunchScreen::showUILaunchImage() {
    platform::runOnMainWithoutDeadlocking([this] {
        if (group_) return;
        const platform::CGSize screen = pixwell_.screenSize();
        const double scale = pixwell_.screenScale();
        PWNodeGroup* group = pixwell_.addGroupAtZ(uint16_t(kDepth));
        group->addNode(std::make_shared<PlainRectNode>(platform::CGRect{{0, 0}, screen},
                                                       PWColor::colorWithHex(kBackdropColor)));
        // Scene y grows upwards while the fractions count from the top, hence 1 - kVersionY: on a
        // screen 1000 high the bar spans 385 to 397.
        group->addNode(std::make_shared<PlainRectNode>(
            platform::CGRect{{kVersionX * screen.width, (1 - kVersionY) * screen.height},
                             {kVersionWidth * screen.width, kVersionHeight * screen.height}},
            PWColor::colorWithHex(kVersionBarColor)));
        const double cx = kSpinnerX * screen.width, cy = (1 - kSpinnerY) * screen.height;
        // Sizes in points become screen units here; at scale 2 the radius is 28 and a mark 10
        // wide.
        const double radius = kSpinnerRadiusPoints * scale, mark = kMarkPoints * scale;
        for (int i = 0; i < kSpinnerMarks; ++i) {
            const double angle = 2 * std::numbers::pi * i / kSpinnerMarks;
            // Opacity climbs from 1/8 to 1 around the ring, so even the first mark is visible; the
            // float cast avoids an integer division that would give 0.
            PWColor color = PWColor::colorWithHex(kSpinnerColor, float(i + 1) / kSpinnerMarks);
            group->addNode(
                std::make_shared<PlainRectNode>(platform::CGRect{{cx + radius * std::cos(angle) - mark / 2,
                                                                  cy + radius * std::sin(angle) - mark / 2},
                                                                 {mark, mark}},
                                                color));
        }
        group->setVisible(true);
        group_ = group;
    });
}

void LaunchScreen::hideUILaunchImage() {
    platform::runOnMainWithoutDeadlocking([this] {
        if (!group_) return;
        pixwell_.removeGroup(group_);
        // Without this, isShown() would stay true, a later show would return early, and the
        // destructor would remove the group again.
        group_ = nullptr;
    });
}

} // namespace tonaro
