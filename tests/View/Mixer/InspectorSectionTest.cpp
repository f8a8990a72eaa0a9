/*
 * Checks how inspector sections open, close, size themselves and refresh, using two sections on
 * one scene root. Opening one section has to close the other, so both are members of the fixture
 * and share its Pixwell. Touches go straight to a section's touchBegan and touchEnded, with no
 * parent view passing them on. The update count tells a real change from a call that changed
 * nothing.
 */
#include "View/Inspector/InspectorSectionTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "tests/View/Mixer/MixerTestSupport.h"

namespace tonaro {
namespace {

/** A section with a content area of its own height and a count of its refreshes. */
class CountingSection final : public InspectorSectionTemplate {
public:
    CountingSection(Pixwell& pixwell, double content)
        : InspectorSectionTemplate(pixwell, pixwell.addGroupAtZ(1), 1) {
        setContentHeight(content);
        // The frame starts closed, exactly one header high with its bottom at 100, so the top edge
        // lies at 100 plus the header height.
        setFrame({{0, 100}, {202, headerHeight()}});
    }
    void update() override { ++updates; }
    int updates = 0;
};

class InspectorSection : public test::MixerFixture {
protected:
    static constexpr double kContent = 200;
    CountingSection a{pixwell, kContent}, b{pixwell, kContent};
    test::Fingers fingers{pixwell};

    // The lift comes before touchEnded so that the section sees the end point. The release comes
    // last because the handler keeps the touch until then.
    void tapAt(InspectorSectionTemplate& section, platform::CGPoint start, platform::CGPoint end) {
        const auto touch = fingers.down(start);
        section.touchBegan(*touch);
        fingers.lift(touch, end);
        section.touchEnded(*touch);
        fingers.release(touch);
    }
    platform::CGPoint headerCentre(InspectorSectionTemplate& section) {
        const platform::CGRect root = section.rootGroup()->frame();
        // Measured down from the top edge, which stays put when the section opens, so the point is
        // right for open and closed sections alike.
        return {root.origin.x + 100, root.origin.y + root.size.height - section.headerHeight() / 2};
    }
};

TEST_F(InspectorSection, OneSectionIsOpenAtATime) {
    a.setExtended(true);
    EXPECT_TRUE(a.extended());
    EXPECT_TRUE(a.groupContent()->visible());
    EXPECT_EQ(a.updates, 1);
    b.setExtended(true);
    EXPECT_TRUE(b.extended());
    EXPECT_FALSE(a.extended()) << "opening one closes the other";
    const double h = a.headerHeight();
    EXPECT_DOUBLE_EQ(a.rootGroup()->frame().size.height, h);
    EXPECT_DOUBLE_EQ(b.rootGroup()->frame().size.height, kContent + std::rint(h * 0.5));
    EXPECT_DOUBLE_EQ(b.rootGroup()->frame().origin.y + b.rootGroup()->frame().size.height, 100 + h)
        << "the top edge stays";
    b.setExtended(true);
    EXPECT_EQ(b.updates, 1) << "opening an open section changes nothing";
}

TEST_F(InspectorSection, HeightFollowsTheContentScaleAndNeverDropsBelowTheHeader) {
    const double h = a.headerHeight();
    // At scale 0.05 the content adds only 200 * 0.05 = 10, which with half a header is less than a
    // whole header, so the header height wins.
    const struct {
        double scale;
        double height;
    } cases[] = {{InspectorSectionTemplate::kFoldedScale, h},
                 {0.05, h},
                 {0.5, h * 0.5 + kContent * 0.5},
                 {1.0, h * 0.5 + kContent}};
    for (const auto& c : cases) {
        a.groupContent()->setScale({1, c.scale});
        EXPECT_NEAR(a.getCurrentHeight(), c.height, 1e-3) << c.scale;
    }
}

TEST_F(InspectorSection, OnlyATapWithinTheHeaderToggles) {
    const platform::CGPoint header = headerCentre(a);
    // The tap starts inside the header and ends 100 below its centre, so only the end point can be
    // what rejects it.
    tapAt(a, header, {header.x, header.y - 100});
    EXPECT_FALSE(a.extended()) << "ended outside the header";
    tapAt(a, header, header);
    EXPECT_TRUE(a.extended());
    tapAt(a, headerCentre(a), headerCentre(a));
    EXPECT_FALSE(a.extended());
}

TEST_F(InspectorSection, TheSameTrackDoesNotRefreshAndAClosedContentIsHidden) {
    auto track = addMidiTrack();
    a.setTrack(track);
    a.setTrack(track);
    // The first setTrack refreshes even a closed section; the second brings the same track and
    // must not add to the count.
    EXPECT_EQ(a.updates, 1);
    EXPECT_FALSE(a.groupContent()->visible());
    EXPECT_DOUBLE_EQ(a.groupContent()->scale().height, InspectorSectionTemplate::kFoldedScale);
}

} // namespace
} // namespace tonaro
