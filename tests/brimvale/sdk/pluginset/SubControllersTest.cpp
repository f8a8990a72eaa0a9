/*
 * Checks the named collection of sub-controllers: adding, finding by name, passing a value change
 * to the part that owns the id, and taking everything down. Each part is a real controller over a
 * slice of the test table, and an edit handler double records what reaches the host side.
 */
#include "brimvale/sdk/pluginset/SubControllers.h"

#include <gtest/gtest.h>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "brimvale/sdk/pluginset/EditController2.h"
#include "tests/brimvale/sdk/SdkTestDoubles.h"
#include "tests/brimvale/sdk/pluginset/TestEffect.h"

using namespace pktest;

namespace {

class SubControllersTest : public ::testing::Test {
protected:
    SubControllersTest() {
        // The host member is initialized before this body runs. The context is set up before any
        // controller exists, and the destructor leaves it before releasing the host.
        if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
    }
    ~SubControllersTest() override {
        if constexpr (!kAppSide) exitModuleContext();
        host->release();
    }
    /** A sub-controller over rows [first, first + n) of the test table. */
    EditController2* make(int32_t first, int32_t n) {
        auto* controller = new EditController2(&kTable[first], n, nullptr, 0);
        controller->initialize(static_cast<IHostApplication*>(host));
        return controller;
    }

    AudioHost* host = new AudioHost();
};

TEST_F(SubControllersTest, KeepsTheFirstOfANameAndDispatchesToTheOwnerOfTheId) {
    SubControllers parts;
    EditController2* band1 = make(0, 1); // bypass
    EditController2* band2 = make(1, 1); // gain
    parts.add("EqBand1", band1);
    parts.add("EqBand2", band2);
    // Had this one been kept, the dispatch of the mode value below would find an owner and return
    // 1.
    parts.add("EqBand1", make(2, 1)); // same name: dropped
    EXPECT_EQ(parts.count(), 2);
    EXPECT_EQ(parts.find("EqBand1"), band1);
    EXPECT_EQ(parts.find("EqBand3"), nullptr);

    auto* handler = new sdktest::EditHandlerDouble();
    parts.setEditHandlerForAll(handler);
    Brimvale::Binding::IValue2* gain = band2->valueList()->find(int32_t(kGain));
    gain->setNormalizedEx(0.75f, false);
    EXPECT_EQ(parts.dispatchValueChange(gain), 1);
    // Setting the value and dispatching it must together report a single edit.
    ASSERT_EQ(handler->performed.size(), 1u);
    EXPECT_FLOAT_EQ(float(handler->performed[0]), 0.75f);

    EditController2* other = make(2, 1); // mode: in no part
    EXPECT_EQ(parts.dispatchValueChange(other->valueList()->find(int32_t(kMode))), 0);
    other->terminate();
    other->release();
    // The parts given to add are taken down here, while the controller that was never added had to
    // be terminated and released by hand.
    parts.terminateAll();
    EXPECT_EQ(parts.count(), 0);
    handler->release();
}

} // namespace
