// GUI controls as drop targets: the drop slot, drop images, setting on hover and the hover timer.
#include "quarvilib/controls/ZCGUIControl.h"

#include <gtest/gtest.h>

#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/support/LibraryTimerTime.h"

using namespace qrQuarviV12_6_0_140;
using tonaro::testing::ControlFixture;
using T = ERegisterType;

namespace {

constexpr int32_t kGroup = 3;
// The two images have different numbers, so a test can tell from GetDropImage() alone which state
// the target is in.
constexpr int16_t kHighlight = 501;
constexpr int16_t kHover = 502;

class ZCGUIControlDragDropTest : public ::testing::Test, protected ControlFixture {
protected:
    ZCGUIControlDragDropTest() {
        // The slots go behind the parameters the fixture already has. kSlot1 to kSlot3 are 3, 4
        // and 5, so the fixture must bring exactly three of its own.
        for (const char* name : {"Slot1", "Slot2", "Slot3"}) {
            sCONTROL_PARAM& slot = algorithm.Params().emplace_back();
            slot.m_sName = name;
            slot.SetScaleLin(0, 1000, 1);
        }
        // Points with x from 10 to 90 in the tests lie inside this area, 150 and 200 outside.
        target.SetDrawableRect({0, 0, 100, 100});
        // The first entry is the value a drop writes into the slot, the second the group that must
        // match the slot's.
        event.fDragSource[0] = 7;
        event.fDragSource[1] = kGroup;
    }
    /** A drop registration of the slot parameter at that state. */
    void addSlot(unsigned long param, double value, bool setOnHover = false, int32_t delay = 1000) {
        // The state is set directly on the parameter, before the control knows it. The drag and
        // drop values also have to be in the registration before it is handed to Register.
        algorithm.Params()[param].dState[0] = value;
        ZCParamRegistrationData slot = registration(param, {T::Drop});
        sDragDropValues values;
        values.group = kGroup;
        values.highlightImage = kHighlight;
        values.hoverImage = kHover;
        values.setOnHover = setOnHover;
        values.hoverDelay = delay;
        slot.GetRegisterInfo().SetDragDropValues(values);
        target.Register(slot);
    }
    void at(short x, short y) { event.SetMouseLocation({x, y}); }

    static constexpr unsigned long kSlot1 = 3, kSlot2 = 4, kSlot3 = 5;
    ZCGUIControl target{&gui};
    PluginViewManager::ZCEventData event;
};

// A slot at 0 counts as empty. A single slot is overwritten even when taken; with several, the
// value goes to the first empty one, so 7 turns 5, 0, 0 into 5, 7, 0. A value already in some slot
// is not dropped twice, and full slots stay as they are.
TEST_F(ZCGUIControlDragDropTest, TheDropGoesIntoTheOnlySlotOrTheFirstEmptyOneUnlessAlreadyThere) {
    struct Case {
        const char* what;
        std::vector<double> slots;
        double dragged;
        std::vector<double> after;
    };
    const Case cases[] = {
        {"one slot, taken anyway", {5}, 7, {7}},
        {"first empty of three", {5, 0, 0}, 7, {5, 7, 0}},
        {"already there", {5, 0, 0}, 5, {5, 0, 0}},
        {"no empty slot", {5, 6, 8}, 7, {5, 6, 8}},
    };
    for (const Case& c : cases) {
        // Every case needs its own control: slots registered for an earlier one would count as
        // further places to drop.
        ZCGUIControl control(&gui);
        control.SetDrawableRect({0, 0, 100, 100});
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            algorithm.Params()[kSlot1 + i].dState[0] = c.slots[i];
            ZCParamRegistrationData slot = registration(kSlot1 + i, {T::Drop});
            sDragDropValues values;
            values.group = kGroup;
            slot.GetRegisterInfo().SetDragDropValues(values);
            control.Register(slot);
        }
        event.fDragSource[0] = int32_t(c.dragged);
        control.DragDropStart(event);
        at(10, 10);
        // The value is written at the stop, at the position the event has then. Afterwards the
        // drag is over and the chosen registration is forgotten.
        control.DragDropStop(event);
        for (std::size_t i = 0; i < c.slots.size(); ++i) EXPECT_DOUBLE_EQ(state(kSlot1 + i), c.after[i]) << c.what << " " << i;
        EXPECT_FALSE(control.IsDragDropRunning());
        EXPECT_EQ(control.GetDropRegistration(), nullptr);
    }
}

TEST_F(ZCGUIControlDragDropTest, OnlyAMatchingGroupInsideTheControlDrops) {
    addSlot(kSlot1, 0);
    // With a different group the start is refused, so no drag is running at all.
    event.fDragSource[1] = kGroup + 1;
    target.DragDropStart(event);
    EXPECT_FALSE(target.IsDragDropRunning()) << "another group";
    event.fDragSource[1] = kGroup;
    target.DragDropStart(event);
    EXPECT_TRUE(target.IsDragDropRunning());
    EXPECT_EQ(target.GetDropImage(), -1) << "until the first move";
    at(150, 10);
    target.DragDropStop(event);
    EXPECT_DOUBLE_EQ(state(kSlot1), 0) << "released outside";
    target.DragDropStart(event);
    // The offset is added to the mouse position: 150 - 60 gives 90, which is inside, although the
    // mouse itself is still outside.
    event.SetDragOffset({-60, 0});
    at(150, 10);
    target.DragDropStop(event);
    EXPECT_DOUBLE_EQ(state(kSlot1), 7) << "the drop offset moves the point inside";
}

TEST_F(ZCGUIControlDragDropTest, MovesSwitchTheDropImageBetweenHoverAndHighlight) {
    addSlot(kSlot1, 0);
    // Without a start before it, a move returns null and changes no image.
    EXPECT_EQ(target.DragDropMove(event), nullptr);
    EXPECT_EQ(target.GetDropImage(), -1) << "no drag running";
    target.DragDropStart(event);
    // Leaving does not end the drag: outside, the target shows the highlight image, and on return
    // the hover image again.
    for (const auto& [x, image] : std::vector<std::pair<short, int16_t>>{{10, kHover}, {200, kHighlight}, {20, kHover}}) {
        at(x, 10);
        target.DragDropMove(event);
        EXPECT_EQ(target.GetDropImage(), image) << x;
    }
    EXPECT_FALSE(target.IsHoverTimerRunning()) << "not set on hover";
    // At x 200 a visible target would change to the highlight image, so the unchanged hover image
    // shows that the move was ignored.
    target.Hide();
    at(200, 10);
    target.DragDropMove(event);
    EXPECT_EQ(target.GetDropImage(), kHover) << "a hidden target ignores moves";
}

TEST_F(ZCGUIControlDragDropTest, SetOnHoverWithoutDelaySetsTheValueAtEveryMoveAndDropsNothing) {
    // With a delay of 0 the move itself sets the slot, without a timer. The slot goes to 0 and not
    // to the dragged 7, which keeps hovering and dropping apart in the checks.
    addSlot(kSlot1, 300, true, 0);
    target.DragDropStart(event);
    at(10, 10);
    target.DragDropMove(event);
    EXPECT_DOUBLE_EQ(state(kSlot1), 0);
    // Put back to 300, as a second move that did nothing could not be told from one that set 0
    // again.
    algorithm.Params()[kSlot1].dState[0] = 300;
    target.DragDropMove(event);
    EXPECT_DOUBLE_EQ(state(kSlot1), 0) << "again";
    target.DragDropStop(event);
    EXPECT_DOUBLE_EQ(state(kSlot1), 0) << "no drop";

    ZCGUIControl never(&gui);
    never.SetDrawableRect({0, 0, 100, 100});
    algorithm.Params()[kSlot2].dState[0] = 300;
    ZCParamRegistrationData slot = registration(kSlot2, {T::Drop});
    sDragDropValues values;
    values.group = kGroup;
    values.setOnHover = true;
    // A negative delay switches the hover setting off altogether: neither the move nor a timer
    // touches the value.
    values.hoverDelay = -1;
    slot.GetRegisterInfo().SetDragDropValues(values);
    never.Register(slot);
    never.DragDropStart(event);
    never.DragDropMove(event);
    EXPECT_DOUBLE_EQ(state(kSlot2), 300) << "a negative delay sets nothing";
    EXPECT_FALSE(never.IsHoverTimerRunning());
}

// Time moves only by hand, and the loop must be drained after each step before the effect of the
// timer can be seen.
TEST_F(ZCGUIControlDragDropTest, TheHoverTimerFiresOncePerDelayAndStopsOutside) {
    tonaro::testing::ManualTime time;
    platform::RunLoop& loop = tonaro::testing::timerLoop();
    addSlot(kSlot1, 300, true, 100);
    target.DragDropStart(event);
    at(10, 10);
    target.DragDropMove(event);
    target.DragDropMove(event); // the running timer is kept
    EXPECT_TRUE(target.IsHoverTimerRunning());
    loop.drain();
    // The delay of 100 is in milliseconds and the clock counts nanoseconds: 99 ms pass here, and
    // the next step adds the missing one.
    time.advance(99'000'000);
    loop.drain();
    EXPECT_DOUBLE_EQ(state(kSlot1), 300) << "not before the delay";
    time.advance(1'000'000);
    loop.drain();
    EXPECT_DOUBLE_EQ(state(kSlot1), 0) << "one delay";
    // The value is restored so that the second firing can be seen. The timer repeats without a
    // further move.
    algorithm.Params()[kSlot1].dState[0] = 300;
    time.advance(100'000'000);
    loop.drain();
    EXPECT_DOUBLE_EQ(state(kSlot1), 0) << "and again at the next";

    at(200, 10);
    target.DragDropMove(event);
    EXPECT_FALSE(target.IsHoverTimerRunning());
    algorithm.Params()[kSlot1].dState[0] = 300;
    // Five delays pass without a change, so leaving the control has really stopped the timer.
    time.advance(500'000'000);
    loop.drain();
    EXPECT_DOUBLE_EQ(state(kSlot1), 300) << "stopped outside";

    at(10, 10);
    target.DragDropMove(event);
    // The stop ends the timer that the move just started. The slot keeps 300, so neither the hover
    // value nor the dragged one was written.
    target.DragDropStop(event);
    EXPECT_FALSE(target.IsHoverTimerRunning());
    time.advance(500'000'000);
    loop.drain();
    EXPECT_DOUBLE_EQ(state(kSlot1), 300) << "stopped by the stop";
}

// The values are found by parameter and by kind: drag values reach only a drag registration, drop
// values the drop registration.
TEST_F(ZCGUIControlDragDropTest, DragAndDropValuesGoToTheirRegistrations) {
    EXPECT_EQ(target.GetDragDrop_DragValues().dragID, -1) << "defaults without a drag registration";
    target.Register(registration(kSlot1, {T::Drag}));
    target.Register(registration(kSlot2, {T::Drop}));
    target.SetDragDrop_DragValues(kSlot1, 42, 9);
    target.SetDragDrop_DragValues(kSlot2, 43, 9); // no drag registration of that parameter
    EXPECT_EQ(target.GetDragDrop_DragValues().dragID, 42);
    EXPECT_EQ(target.GetDragDrop_DragValues().group, 9);
    // Sets group and images only; the delay of 1000 and the switched-off hover setting checked
    // below are what the registration had before.
    target.SetDragDrop_DropValues(kSlot2, kGroup, kHighlight, kHover);
    const sDragDropValues& drop = target.GetRegistrations()[1].GetRegisterInfo().dragDropValues;
    EXPECT_EQ(drop.group, kGroup);
    EXPECT_EQ(drop.highlightImage, kHighlight);
    EXPECT_EQ(drop.hoverImage, kHover);
    EXPECT_EQ(drop.hoverDelay, 1000);
    EXPECT_FALSE(drop.setOnHover);
}

} // namespace
