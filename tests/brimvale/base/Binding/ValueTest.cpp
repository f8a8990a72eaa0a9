/*
 * Covers the base value: an on/off integer that reports changes along three routes. Dependents
 * hear through the update handler, either at once or when deferred updates are triggered; the
 * owner is told directly; and a plugged controller gets valueChanged, plus edit brackets if it
 * supports them. The tests switch these routes on and off separately and check who heard what.
 * Values are created with new and ended by release(), which lets one test watch the messages of
 * destruction.
 */
#include "brimvale/base/Binding/Value.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/String.h"
#include "brimvale/base/UpdateHandler.h"
#include "tests/brimvale/base/Binding/BindingTestSupport.h"

using namespace Brimvale;
using namespace Brimvale::Binding;
using namespace bindingtest;

TEST(BindingValue, ANewValueIsOffAndTogglesOnTellingTheOwnerOnce) {
    auto* value = new Value;
    CountingOwner owner;
    value->setOwner(&owner, 7, 0);
    EXPECT_EQ(value->flags(), 0x201u);
    EXPECT_EQ(value->getIntValue(), 0);
    EXPECT_EQ(textOf(*value), "Off");
    value->toggle();
    EXPECT_EQ(value->getIntValue(), 1);
    EXPECT_EQ(textOf(*value), "On");
    EXPECT_EQ(owner.messages, (std::vector<int32_t>{Value::kValueChanged}));
    EXPECT_EQ(value->getId(), 7);
    EXPECT_TRUE(value->isTypeOf("Binding::Value", false));
    EXPECT_STREQ(value->metaClass()->name(), "UValue");
    value->release();
}

TEST(BindingValue, ChangeMessagesAreImmediateDeferredOrSuppressed) {
    UpdateHandler* handler = UpdateHandler::instance();
    auto* value = new Value;
    Recorder recorder;
    value->addDependent(&recorder);

    value->setIntValue(1); // deferred
    // Only a real change queues a message, so the flush below delivers exactly one.
    value->setIntValue(1); // unchanged: nothing
    EXPECT_TRUE(recorder.messages.empty());
    handler->triggerDeferredUpdates();
    EXPECT_EQ(recorder.messages, (std::vector<int32_t>{Value::kValueChanged}));

    // From here on a change reaches the recorder without a flush: going from 1 back to 0 adds the
    // second message.
    value->setImmediateChanges(true);
    value->setIntValue(0);
    EXPECT_EQ(recorder.messages.size(), 2u);

    CountingOwner owner;
    value->setOwner(&owner, 0, 0);
    // Mutes the dependents only, which is why the recorder stays at 2 messages while the owner
    // gets one.
    value->setChangesEnabled(false);
    value->setIntValueAndNotify(1); // the owner still hears it
    EXPECT_EQ(value->getIntValue(), 1);
    EXPECT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(owner.messages.size(), 1u);

    String text;
    // Messages are enabled and immediate again, so formatting 0 by briefly changing the held 1
    // would be heard by the recorder.
    value->setChangesEnabled(true);
    value->intToString(0, text); // silent, and the value stays
    EXPECT_STREQ(text.text8(), "Off");
    EXPECT_EQ(value->getIntValue(), 1);
    EXPECT_EQ(recorder.messages.size(), 2u);
    value->removeDependent(&recorder);
    value->release();
}

TEST(BindingValue, DestructionTellsDependentsAndCancelsQueuedChanges) {
    UpdateHandler::instance(); // dependents are kept by the handler
    auto* value = new Value;
    Recorder recorder;
    value->addDependent(&recorder);
    value->setIntValue(1); // queued
    // Gives back the last reference, so the value dies with a change still queued. That change
    // must be dropped, or the flush below would work on a dead object. The recorder removes itself
    // when it hears the destroyed message, so no removeDependent is needed here.
    value->release();
    EXPECT_EQ(recorder.messages, (std::vector<int32_t>{Value::kObjectDestroyed}));
    UpdateHandler::instance()->triggerDeferredUpdates(); // nothing of the dead value is left
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(BindingValue, EditBracketsReachThePluggedController) {
    ControllerDouble controller;
    auto* value = new Value;
    // The 42 becomes the value's id, which the controller reads back in its edit calls. The flag
    // checked next records that the controller answers IPlugController4.
    value->plugInto(controller.asTarget(), 42);
    EXPECT_NE(value->flags() & Value::kOwnerTakesEdits, 0u);
    // Auto edit wraps a single change in its own begin and end, so toggle() needs no setEditing
    // calls around it.
    value->setAutoEdit(true);
    value->toggle();
    // The bracket goes to the controller's edit calls; the change itself once to valueChanged.
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"begin 42", "changed 42 1", "end 42"}));
    EXPECT_FALSE(value->isEditing());
    value->release();

    ControllerDouble plain;
    // Has to be set before plugInto, which leaves the edit support settled in the flags. Such a
    // controller gets no edit calls, but still hears valueChanged.
    plain.answersEdits = false;
    auto* other = new Value;
    other->plugInto(plain.asTarget(), 3);
    other->setEditing(true);
    other->setEditing(false);
    EXPECT_TRUE(plain.calls.empty());
    other->setIntValueAndNotify(1);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"changed 3 1"}));
    other->release();
}

TEST(BindingValue, TextBuffersAndTextInput) {
    auto* value = new Value;
    CountingOwner owner;
    value->setOwner(&owner, 0, 0);
    struct Case {
        int32_t size;
        std::u16string text;
    };
    // The size counts the terminator: 4 holds "Off" whole, while 3 leaves room for two characters
    // and gives "Of".
    for (const Case& c : {Case{4, u"Off"}, Case{3, u"Of"}}) {
        // The leading x characters expose a missing terminator, and the zeros after them keep the
        // comparison inside the array.
        char16_t out[8] = {u'x', u'x', u'x', u'x', u'x'};
        int32_t size = c.size;
        value->toStringBuffer(out, &size);
        EXPECT_EQ(std::u16string(out), c.text);
    }
    // With no buffer the call reports the size needed: three characters and the terminator make 4.
    int32_t needed = 0;
    value->toStringBuffer(nullptr, &needed);
    EXPECT_EQ(needed, 4);

    value->fromStringEx(u"On", false); // the owner is not told
    EXPECT_EQ(value->getIntValue(), 1);
    EXPECT_TRUE(owner.messages.empty());
    // "on" does not match "On", so the value falls from 1 to 0, and that change is what the owner
    // hears.
    value->fromString(u"on"); // case-sensitive
    EXPECT_EQ(value->getIntValue(), 0);
    EXPECT_EQ(owner.messages.size(), 1u);
    value->release();
}

TEST(BindingValue, StatesAndTheRegistry) {
    auto* value = new Value;
    // State 1 is the same switch that isAutoEdit() reads; 64 was not set and reads as false.
    value->setState(1, true);
    EXPECT_TRUE(value->isAutoEdit());
    value->setState(2, true);
    EXPECT_TRUE(value->getState(2));
    EXPECT_FALSE(value->getState(64));
    EXPECT_FALSE(value->resetToDefault()); // no default
    value->release();

    FUnknown* made = ClassFactory::instance()->createInstance(FUID{0xD2D767F5, 0xA3B74B44, 0x8A8A83FD, 0x04C1B489});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<IValue2*>(made)->getValueType(), 0);
    made->release();
}
