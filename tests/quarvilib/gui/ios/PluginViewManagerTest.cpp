/*
 * Creates plugin views inside a parent view, then resizes, invalidates, touches and disposes them,
 * checking the geometry and what the host's callbacks are told. The fixture passes the address of
 * its Host as user data; the static callbacks cast it back and append to its lists, which the
 * tests read afterwards. A view has to be created before the other calls can work on it, and
 * TearDown disposes whatever view a test leaves behind.
 */
#include "quarvilib/gui/PluginViewManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ios/QuarviView.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::PluginViewManager;

namespace {

/** What the host's callbacks received. */
struct Host {
    // One event, copied out of the callback's arguments so that a test can check it after the
    // callback has returned.
    struct Call {
        int32_t type;
        std::vector<ZCTouchEvent> records;
        bool onMainThread;
    };
    std::vector<Call> calls;
    std::vector<platform::CGRect> draws;
    // Returned by Event. With false, the view passes the touches on to its next responder.
    bool answer = true;

    static bool Event(ZSPluginView*, int32_t type, void* data, void* user) {
        auto* host = static_cast<Host*>(user);
        Call call{type, {}, platform::isMainThread()};
        // The data pointer is read as a memory object for touch events only; for another type the
        // records stay empty.
        if (type == eEventTouch) {
            const auto* memory = static_cast<Utils::ZCStMemObj*>(data);
            const auto* first = static_cast<const ZCTouchEvent*>(memory->GetPtr());
            // The record count comes from the byte size of the memory object, so one event can
            // carry several touches.
            call.records.assign(first, first + memory->GetPtrSize() / sizeof(ZCTouchEvent));
        }
        host->calls.push_back(call);
        return host->answer;
    }
    static void Draw(void* user, double x, double y, double w, double h) {
        static_cast<Host*>(user)->draws.push_back(platform::CGRectMake(x, y, w, h));
    }
};

class PluginViewManagerTest : public ::testing::Test {
protected:
    // The view is fitted to the parent's frame on creation, so the frame must be set before
    // create(). Tests that need another size set it again first.
    void SetUp() override { parent.setFrame(platform::CGRectMake(0, 0, 1000, 800)); }
    // Also runs when a test created no view or disposed it already; view is then null, and the
    // call has to accept that.
    void TearDown() override { DisposePluginView(view); }

    ZCPluginViewCreateOptions options(short width, short height) {
        ZCPluginViewCreateOptions o;
        o.parent = ZCNativeParent::View(&parent);
        o.size = {width, height};
        o.eventCallback = &Host::Event;
        o.drawCallback = &Host::Draw;
        o.userData = &host;
        return o;
    }
    // Stores the new view in the fixture, where TearDown finds it. The downcast relies on the
    // library's view really being a QuarviView.
    QuarviView* create(const ZCPluginViewCreateOptions& o) {
        EXPECT_EQ(CreatePluginView(o, view), eNoErr);
        return static_cast<QuarviView*>(view);
    }

    // Outlives the plugin view, because TearDown disposes the view before the fixture's members
    // are destroyed.
    platform::View parent;
    Host host;
    ZSPluginView* view = nullptr;
};

TEST_F(PluginViewManagerTest, CreationFitsTheDesignAspectIntoTheParent) {
    struct Case {
        short width, height, originX, originY;
        platform::CGRect frame;
        double scale;
    };
    // The scale is the smaller of the width and height ratios, taken over the space right of and
    // below the origin. For 400x200 in 1000x800 it is min(2.5, 4) = 2.5, giving 1000x500. With
    // origin (200, 100) only 800x700 is left, so 100x100 gets min(8, 7) = 7.
    const Case cases[] = {
        {400, 200, 0, 0, platform::CGRectMake(0, 0, 1000, 500), 2.5},
        {200, 400, 0, 0, platform::CGRectMake(0, 0, 400, 800), 2.0},
        {100, 100, 200, 100, platform::CGRectMake(200, 100, 700, 700), 7.0},
    };
    for (const Case& c : cases) {
        auto o = options(c.width, c.height);
        o.origin = {c.originX, c.originY};
        QuarviView* v = create(o);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->frame(), c.frame) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(v->pluginScale(), c.scale);
        EXPECT_EQ(v->superview(), &parent);
        EXPECT_FALSE(v->isHidden());
        EXPECT_TRUE(v->isMultipleTouchEnabled());
        EXPECT_EQ(v->threadWhenViewCreated(), std::this_thread::get_id());
        // Each round needs its own disposal, as the next create() overwrites the pointer.
        // Disposing also resets the caller's pointer to null.
        DisposePluginView(view);
        EXPECT_EQ(view, nullptr);
    }
}

TEST_F(PluginViewManagerTest, NullOrForeignParentsAreRefused) {
    int foreign = 0;
    const ZCNativeParent parents[] = {
        {},
        ZCNativeParent::View(nullptr),
        {ZCNativeParent::Kind::kForeign, &foreign},
        ZCNativeParent::Window(nullptr),
    };
    for (const ZCNativeParent& p : parents) {
        auto o = options(100, 100);
        o.parent = p;
        // Starts as a non-null pointer, so the null found afterwards proves that a refused
        // creation clears the output.
        ZSPluginView* refused = reinterpret_cast<ZSPluginView*>(&foreign);
        EXPECT_EQ(CreatePluginView(o, refused), eGenericErr);
        EXPECT_EQ(refused, nullptr);
    }
}

TEST_F(PluginViewManagerTest, ResizeAndRepositionFollowTheParent) {
    parent.setFrame(platform::CGRectMake(0, 0, 800, 600));
    QuarviView* v = create(options(100, 100));
    // The scale is min(800/300, 600/100) = 2.67, so the view is 800 wide and 266.67 high. It is
    // then centred in the parent, at y = (600 - 266.67) / 2.
    ASSERT_EQ(ResizeView(view, 300, 100, false), eNoErr);
    EXPECT_DOUBLE_EQ(v->frame().origin.y, (600 - 800 / 3.0) * 0.5);
    EXPECT_DOUBLE_EQ(v->frame().size.height, 800 / 3.0);
    EXPECT_DOUBLE_EQ(v->frame().size.width, 800);
    EXPECT_DOUBLE_EQ(v->pluginScale(), 800 / 300.0);
    // Now the height limits: min(800/100, 600/300) = 2 gives 200x600, centred at x = (800 - 200) /
    // 2 = 300.
    ASSERT_EQ(ResizeView(view, 100, 300, true), eNoErr);
    EXPECT_EQ(v->frame(), platform::CGRectMake(300, 0, 200, 600));
    EXPECT_DOUBLE_EQ(v->pluginScale(), 2.0);
    EXPECT_EQ(v->takeDirtyRects().size(), 1u);
    // A zero width is refused, and the checks below still find the 200x600 size of the resize
    // before.
    EXPECT_EQ(ResizeView(view, 0, 300, true), eFMWrongParameters);

    // Moving keeps the size. The first flag replaces x by the centred 300, the second replaces y
    // by the centred (600 - 600) / 2 = 0; without them the given point is used.
    RepositionView(view, {10, 20}, false, false, false);
    EXPECT_EQ(v->frame(), platform::CGRectMake(10, 20, 200, 600));
    RepositionView(view, {10, 20}, true, false, false);
    EXPECT_EQ(v->frame(), platform::CGRectMake(300, 20, 200, 600));
    RepositionView(view, {10, 20}, false, true, false);
    EXPECT_EQ(v->frame(), platform::CGRectMake(10, 0, 200, 600));

    ZURect<int> bounds;
    GetViewBounds(view, bounds);
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 210);
    EXPECT_EQ(bounds.bottom, 600);
}

TEST_F(PluginViewManagerTest, InvalidateRectFlipsTheVerticalAxis) {
    // Parent and design size are equal, so the scale is 1 and the expected numbers show the flip
    // alone.
    parent.setFrame(platform::CGRectMake(0, 0, 100, 100));
    QuarviView* v = create(options(100, 100));
    ZURect<int> rect;
    rect.top = 10;
    rect.left = 20;
    rect.bottom = 30;
    rect.right = 60;
    // The rect's bottom edge of 30 becomes y = 100 - 30 = 70, measured from the other end of the
    // 100 high view. Width 60 - 20 = 40 and height 30 - 10 = 20 are unaffected.
    InvalidateRect(view, rect);
    const auto dirty = v->takeDirtyRects();
    ASSERT_EQ(dirty.size(), 1u);
    EXPECT_EQ(dirty[0], platform::CGRectMake(20, 70, 40, 20));
    RenderNow(view);
    // Taking the rects has emptied the list, so the first entry is now the full bounds marked by
    // RenderNow.
    EXPECT_EQ(v->takeDirtyRects().at(0), v->bounds());
}

TEST_F(PluginViewManagerTest, TouchesBecomeRecordsWithTheSingleTouchFlag) {
    QuarviView* v = create(options(100, 100));
    platform::View elsewhere;
    platform::Touch one{0x1234567800000042ull, platform::TouchPhase::Began, {12.9, -3.7}, {}, 0, v};
    platform::Touch two{7, platform::TouchPhase::Moved, {40000, 5}, {}, 0, v};
    platform::Touch foreign{9, platform::TouchPhase::Ended, {1, 1}, {}, 0, &elsewhere};

    // The foreign touch belongs to another view and is dropped before counting, so the one left
    // still gets the single-touch flag.
    v->touchesBegan({&one, &foreign});
    ASSERT_EQ(host.calls.size(), 1u);
    ASSERT_EQ(host.calls[0].type, eEventTouch);
    ASSERT_EQ(host.calls[0].records.size(), 1u);
    const ZCTouchEvent& single = host.calls[0].records[0];
    // Only the low part of the 64-bit touch ID reaches the record. Coordinates lose their fraction
    // towards zero: 12.9 becomes 12 and -3.7 becomes -3.
    EXPECT_EQ(single.m_id, 0x42);
    EXPECT_EQ(single.m_flags, ZCTouchEvent::kBegan | ZCTouchEvent::kSingleTouch);
    EXPECT_EQ(single.m_location.h, 12);
    EXPECT_EQ(single.m_location.v, -3);
    EXPECT_FALSE(single.m_used);
    EXPECT_EQ(single.m_sourceHandle, static_cast<platform::View*>(v));

    v->touchesMoved({&one, &two});
    ASSERT_EQ(host.calls.size(), 2u);
    ASSERT_EQ(host.calls[1].records.size(), 2u);
    EXPECT_EQ(host.calls[1].records[0].m_flags & ZCTouchEvent::kSingleTouch, 0u);
    EXPECT_EQ(host.calls[1].records[1].m_flags, ZCTouchEvent::kMoved);
    // Coordinates are 16 bits wide and wrap: 40000 is stored as 40000 - 65536 = -25536.
    EXPECT_EQ(host.calls[1].records[1].m_location.h, int16_t(40000));

    v->touchesEnded({&foreign});
    EXPECT_EQ(host.calls.size(), 2u) << "no touch of this view: nothing sent";
}

TEST_F(PluginViewManagerTest, PhasesMapToRecordFlags) {
    // The flags are written as numbers, so a changed constant fails here even if the code uses it
    // consistently.
    const std::pair<platform::TouchPhase, uint32_t> cases[] = {
        {platform::TouchPhase::Began, 0x02},      {platform::TouchPhase::Moved, 0x01},
        {platform::TouchPhase::Stationary, 0x08}, {platform::TouchPhase::Ended, 0x04},
        {platform::TouchPhase::Cancelled, 0x40},
    };
    for (const auto& [phase, flags] : cases) EXPECT_EQ(QuarviView::FlagsOfPhase(phase), flags);
}

TEST_F(PluginViewManagerTest, UnansweredTouchesGoToTheNextResponder) {
    struct Next : platform::Responder {
        int began = 0;
        void touchesBegan(const Touches&) override { ++began; }
    } next;
    QuarviView* v = create(options(100, 100));
    v->setNextResponder(&next);
    platform::Touch touch{1, platform::TouchPhase::Began, {1, 1}, {}, 0, v};
    host.answer = false;
    v->touchesBegan({&touch});
    EXPECT_EQ(next.began, 1);
    host.answer = true;
    // Once the host answers true, the touch stops at the view and the responder's count stays at
    // 1.
    v->touchesBegan({&touch});
    EXPECT_EQ(next.began, 1);
}

TEST_F(PluginViewManagerTest, DrawsReachTheDrawCallback) {
    QuarviView* v = create(options(100, 100));
    // Both drawing entry points end in the same callback, hence two recorded draws.
    v->drawRect(platform::CGRectMake(1, 2, 3, 4));
    v->updateLayer();
    ASSERT_EQ(host.draws.size(), 2u);
    EXPECT_EQ(host.draws[0], platform::CGRectMake(1, 2, 3, 4));
}

TEST_F(PluginViewManagerTest, SizeHopReachesTheCallbackOnTheMainThreadOnlyForLiveViews) {
    create(options(100, 100));
    std::thread sender([this] { SendMessageToMainThreadViewSizeChanged(view); });
    sender.join();
    // Sending from another thread only queues the work; the callback runs when the main loop turns
    // here, with ten seconds as the upper bound.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([this] { return !host.calls.empty(); }, platform::Seconds(10)));
    EXPECT_EQ(host.calls[0].type, eEventViewSizeChanged);
    EXPECT_TRUE(host.calls[0].onMainThread);

    SendMessageToMainThreadViewSizeChanged(view);
    // Disposed before the main loop gets to run the queued message.
    DisposePluginView(view);
    // The global queues must be idle before the main loop is drained, otherwise a late hop could
    // arrive after the check and go unnoticed.
    platform::waitUntilGlobalQueuesIdleForTesting();
    platform::RunLoop::main().drain();
    EXPECT_EQ(host.calls.size(), 1u) << "a disposed view gets no size change";
}

TEST_F(PluginViewManagerTest, FixedAnswersAndTheThreadCheck) {
    create(options(100, 100));
    EXPECT_EQ(GetRuntimeEnviron(), 2);
    EXPECT_EQ(GetDPIScaleFactor(view), 1.0f);
    bool answer = true;
    EXPECT_EQ(IsViewInFullScreenWindow(view, answer), eNoErr);
    EXPECT_FALSE(answer);
    // Set to true again to show that the unimplemented query leaves its output untouched.
    answer = true;
    EXPECT_EQ(IsViewHiddenOrHasHiddenAncestor(view, answer), eNotImplemented);
    EXPECT_TRUE(answer);
    EXPECT_NO_THROW(ThrowIfNotInCorrectThread(view));
    int thrown = 0;
    std::thread other([&] {
        // Caught inside the thread, because an exception that leaves a thread's function ends the
        // whole program.
        try {
            ThrowIfNotInCorrectThread(view);
        } catch (int code) {
            thrown = code;
        }
    });
    // The join makes the write to thrown visible before it is read.
    other.join();
    EXPECT_EQ(thrown, eGMWrongThread);
    platform::View* p = nullptr;
    GetNativeParentView(view, p);
    EXPECT_EQ(p, &parent);
    DetachView(view);
    // p still holds the parent from the query before, so null shows that detaching is reported.
    GetNativeParentView(view, p);
    EXPECT_EQ(p, nullptr);
}

} // namespace
