/*
 * Pins down the value rules of the event data, the touch record and the vector that keeps records
 * in a raw memory object. Coordinates are 16-bit points, so differences and shifts wrap around,
 * and scaled values lose their fraction. Several tests check what a call leaves untouched as well
 * as what it changes, since later handling relies on those fields.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quarvilib/foundation/utils/ZCTouchEvent.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCStMemObjVec.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::PluginViewManager;

namespace {
using P = ZCPoint2D<short>;
}

TEST(ZCEventData, MouseDeltaCountsUpwardAndIsSpentByItsCall) {
    ZCEventData e;
    e.SetMouseLocation({10, 10});
    e.SetMouseLocation({13, 4});
    EXPECT_EQ(e.GetMouseOldLocation(), (P{10, 10}));
    e.CalcMouseDelta();
    // Horizontal is 13 - 10 = 3. Vertical is old minus new, 10 - 4 = 6, so a move up the screen is
    // positive.
    EXPECT_EQ(e.GetMouseDelta(), (P{3, 6}));
    e.CalcMouseDelta();
    EXPECT_EQ(e.GetMouseDelta(), (P{0, 0}));
    e.SetMouseDownLocation({32767, 0});
    e.SetMouseLocation({-32768, 0});
    // -32768 - 32767 = -65535, whose low 16 bits are 1.
    EXPECT_EQ(e.GetMouseDistanceFromDragStart(), (P{1, 0})); // 16-bit wrap-around
}

TEST(ZCEventData, SharedMembersAndIgnoredModifier) {
    ZCEventData e;
    e.SetTouchEventID(7);
    // The touch id and the wheel delta share one member, so setting either overwrites the other.
    EXPECT_EQ(e.GetMouseWheelDelta(), 7);
    e.SetKeyModifier(eNoModifier, true);
    const bool none[4] = {false, false, false, false};
    EXPECT_TRUE(e.CompareKeyModifiers(none));
    e.SetKeyModifier(eAltKey, true);
    EXPECT_TRUE(e.GetKeyModifiers()[3]);
    e.UpdateKeyModifiersStateFromSys();
    // Reading the state from the system replaces the Alt key set by hand.
    EXPECT_TRUE(e.CompareKeyModifiers(none));
    e.SetKeyChar(char(0xE9));
    EXPECT_EQ(e.GetKeyChar(), -23); // sign-extended
}

TEST(ZCEventData, ResetKeepsTheDragAndDownFields) {
    ZCEventData e;
    EXPECT_EQ(e.fDragSource[0], -1);
    EXPECT_EQ(e.fDragStartLocation, (P{-1, -1}));
    e.SetMouseDownLocation({5, 6});
    e.SetMouseLocation({1, 2});
    e.SetMouseWheelAxis(0);
    e.fScale = 3.0;
    e.SetMouseButtonPressed(ePrimaryButton, true);
    e.fDropData.Assign("abc", 3);
    e.fConsumed = true;
    e.SetDragOffset({4, 4});
    e.Reset();
    // The axis goes back to its default of 2, not to the 0 that was set before the reset.
    EXPECT_EQ(e.GetMouseWheelAxis(), 2);
    EXPECT_EQ(e.fScale, 1.0);
    EXPECT_EQ(e.GetMouseDownLocation(), (P{5, 6}));
    EXPECT_EQ(e.GetMouseLocation(), (P{0, 0}));
    EXPECT_FALSE(e.GetMouseButtonPressed()[0]);
    EXPECT_EQ(e.fDropData.GetPtrSize(), 0u);
    EXPECT_FALSE(e.fConsumed);
    EXPECT_EQ(e.GetDragOffset(), (P{4, 4}));
}

TEST(ZCEventData, ScalingAndTranslation) {
    struct Case {
        double scale;
        bool alsoDown;
        P location, down;
    };
    // The fraction is cut towards zero: at scale 0.5, -3 becomes -1.5 and then -1. The mouse-down
    // point is scaled only when the flag asks for it, and the delta is never scaled.
    const Case cases[] = {{2.0, false, {20, -6}, {-3, 8}}, {2.0, true, {20, -6}, {-6, 16}}, {0.5, true, {5, -1}, {-1, 4}}};
    for (const Case& c : cases) {
        ZCEventData e;
        e.SetMouseDownLocation({-3, 8});
        e.SetMouseLocation({10, -3});
        e.SetMouseDelta({7, 7});
        e.fViewRect = {1, 2, 11, 21};
        e.ScaleEventData(c.scale, c.alsoDown);
        EXPECT_EQ(e.GetMouseLocation(), c.location) << c.scale << c.alsoDown;
        EXPECT_EQ(e.GetMouseDownLocation(), c.down) << c.scale << c.alsoDown;
        EXPECT_EQ(e.GetMouseDelta(), (P{7, 7}));
        EXPECT_EQ(e.fScale, c.scale);
        EXPECT_EQ(e.fViewRect.right, short(21 * c.scale));
    }
    ZCEventData e;
    e.SetMouseLocation({1, 1});
    e.SetMouseDownLocation({32767, 0});
    e.SetParentOffset({9, 9});
    e.fViewRect = {0, 0, 10, 10};
    e.Translate({1, -2});
    EXPECT_EQ(e.GetMouseLocation(), (P{2, -1}));
    // Only one location was set, so the old one was still (0, 0) and shifts to (1, -2).
    EXPECT_EQ(e.GetMouseOldLocation(), (P{1, -2}));
    // 32767 + 1 wraps to -32768.
    EXPECT_EQ(e.GetMouseDownLocation(), (P{-32768, -2}));
    EXPECT_EQ(e.GetParentOffset(), (P{9, 9}));
    EXPECT_EQ(e.fViewRect, (ZURect<short>{-2, 1, 8, 11}));
}

TEST(ZCTouchEvent, ClearKeepsTheParentView) {
    ZCTouchEvent t;
    // A made-up address that is only compared and never followed.
    t.m_parentViewRef = reinterpret_cast<ZSPluginView*>(0x10);
    t.m_id = 3;
    t.m_used = true;
    t.Clear();
    EXPECT_EQ(t.m_id, 0);
    EXPECT_FALSE(t.m_used);
    EXPECT_EQ(t.m_parentViewRef, reinterpret_cast<ZSPluginView*>(0x10));
}

TEST(ZCStMemObjVec, PushesInOrderAndGrowsByDoubling) {
    Utils::ZCStMemObj memory;
    // The vector keeps its records in the caller's memory object, which must outlive it and whose
    // used size grows with each push: 3 x 48 = 144 bytes.
    Utils::ZCStMemObjVec<ZCTouchEvent> touches(memory);
    for (int id = 1; id <= 3; ++id) {
        ZCTouchEvent t;
        t.m_id = id;
        t.m_location = {short(id * 10), short(-id)};
        ASSERT_EQ(touches.push_back(t), 0);
    }
    EXPECT_EQ(memory.GetPtrSize(), 144u);
    EXPECT_EQ(memory.GetAllocatedPtrSize(), 4u * 48); // 1, 2, then 4 records
    for (int i = 0; i < 3; ++i) {
        ZCTouchEvent t;
        std::memcpy(&t, static_cast<const char*>(memory.GetPtr()) + 48 * i, sizeof t);
        EXPECT_EQ(t.m_id, i + 1);
        EXPECT_EQ(t.m_location.h, (i + 1) * 10);
    }
    const void* block = memory.GetPtr();
    // Asking for less than the present capacity of 4 must not move the block, so pointers into it
    // stay valid.
    EXPECT_EQ(touches.reserve(1), 0);
    EXPECT_EQ(memory.GetPtr(), block);
    // Doubling would give 8, which is too few for 11, so the capacity becomes exactly 11 and the
    // records are kept.
    EXPECT_EQ(touches.reserve(11), 0);
    EXPECT_EQ(touches.capacity(), 11u); // more than twice the capacity asked
    EXPECT_EQ(touches[2].m_id, 3);
}
