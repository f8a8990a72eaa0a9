/*
 * Checks how the value classes turn plain numbers into normalized ones and back, and whom they
 * tell about a change. The values are created with new and end with release(), while the owner and
 * transformer stubs live on the stack and outlast them. Each class adds its own rule to the same
 * calls: the integer value rounds to steps, the list takes its range from its texts, and the
 * transformer value uses a curve beside the linear mapping.
 */
#include "brimvale/sdk/host/AudioValue.h"

#include <cmath>
#include <gtest/gtest.h>

#include "brimvale/base/Binding/IValueTransformer.h"
#include "brimvale/sdk/IPlugController.h"
#include "brimvale/sdk/host/AudioFloatTransformerValue.h"
#include "brimvale/sdk/host/AudioIntValue.h"
#include "brimvale/sdk/host/AudioStringListValue.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** An owner that counts the tags it hears. */
class Owner final : public IPlugController {
public:
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // The count is fixed at 1 because owners are stack objects that must not delete themselves.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    tresult findValueByTitle(const char*, Binding::IValue2**) override { return kResultFalse; }
    // Logs the id given to plugInto, so an empty list proves that no notification was sent.
    tresult valueChanged(Binding::IValue2*, int32_t id) override {
        tags.push_back(id);
        return kResultOk;
    }
    std::vector<int32_t> tags;
};

/** plain = normalized squared x 100. */
class Square final : public Binding::IValueTransformer {
public:
    tresult findInterface(const FUID&, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    // Counts for real, without deleting at 0, so the test can see the value take and return its
    // reference.
    uint32_t retain() override { return ++references; }
    uint32_t release() override { return --references; }
    // Inverse of toPlain: 25 gives sqrt(0.25) = 0.5, and 0.5 gives 0.25 x 100 = 25.
    float toNormalized(float plain) override { return std::sqrt(plain / 100.0f); }
    float toPlain(float normalized) override { return normalized * normalized * 100.0f; }
    uint32_t references = 1;
};

TEST(AudioValue, StoresPlainValuesAndTellsItsOwnerWhenAsked) {
    auto* value = new AudioValue();
    EXPECT_EQ(value->getNormalized(), 0.0f);
    EXPECT_EQ(value->getFloatValue(), 0.5f);
    Owner owner, other;
    value->plugInto(&owner, 7);
    value->plugInto(nullptr, 9); // ignored
    EXPECT_EQ(value->getId(), 7);
    value->setMax(10);
    value->setValueEx(5, false);
    EXPECT_EQ(value->getNormalized(), 0.5f);
    EXPECT_TRUE(owner.tags.empty());
    value->setValueEx(5, true);
    EXPECT_EQ(owner.tags, std::vector<int32_t>{7});
    // 1.5 is cut to 1, which is the maximum 10 in plain terms; the plain setter below lets 12
    // pass.
    value->setNormalizedEx(1.5f, false); // clamped
    EXPECT_EQ(value->getFloatValue(), 10.0f);
    value->setFloatValue(12.0f, false); // not clamped
    EXPECT_EQ(value->getInt(), 12);
    EXPECT_FALSE(value->getState(3));
    value->setState(64, true);
    // Turning 16 on turns 64 off, so these two states exclude each other.
    value->setState(16, true);
    EXPECT_TRUE(value->getState(16));
    EXPECT_FALSE(value->getState(64));
    // The result tells whether a default exists, and the null destination is allowed. A default of
    // 0 counts as none.
    EXPECT_TRUE(value->getFloatDefault(nullptr));
    value->setFloatDefault(0.0f);
    EXPECT_FALSE(value->getFloatDefault(nullptr));
    value->release();
}

TEST(AudioIntValue, SetsNormalizedValuesToTheNearestStep) {
    auto* value = new AudioIntValue();
    value->setMax(3);
    // With a maximum of 3, 0.5 is 1.5 steps and rounds up to 2, 0.49 is 1.47 and gives 1, and 1.2
    // is clamped to 3.
    const std::pair<float, float> rows[] = {{0.5f, 2.0f}, {0.49f, 1.0f}, {0.0f, 0.0f}, {1.2f, 3.0f}};
    for (auto [normalized, plain] : rows) {
        value->setNormalizedEx(normalized, false);
        EXPECT_EQ(value->getFloatValue(), plain) << normalized;
    }
    EXPECT_STREQ(value->className(), "AudioValue");
    value->release();
}

TEST(AudioStringListValue, RangesOverItsTexts) {
    auto* list = new AudioStringListValue();
    EXPECT_EQ(list->stringCount(), 1);
    EXPECT_EQ(list->stringAt(0), nullptr);
    // The null entry ends the array; three texts give the range 0 to 2.
    const char* texts[] = {"Low", "Mid", "High", nullptr};
    list->setStrings(texts);
    EXPECT_EQ(list->getMin(), 0);
    EXPECT_EQ(list->getMax(), 2);
    EXPECT_EQ(list->stringCount(), 3);
    EXPECT_STREQ(list->stringAt(2), "High");
    EXPECT_EQ(list->stringAt(3), nullptr);
    EXPECT_EQ(list->stringAt(-1), nullptr);
    EXPECT_EQ(std::u16string(list->getStringAt(1)), u"Mid");
    EXPECT_FALSE(list->isTypeOf("AudioIntValue", true));
    EXPECT_TRUE(list->isTypeOf("AudioValue", true));
    const char16_t* wide[] = {u"A", u"B", nullptr};
    // Replaces the three earlier texts instead of appending to them, and wide texts can be read
    // back as narrow ones.
    list->addStrings(wide);
    EXPECT_EQ(list->getCount(), 2);
    EXPECT_STREQ(list->stringAt(1), "B");
    list->release();
}

TEST(AudioFloatTransformerValue, MapsThroughItsTransformer) {
    auto* value = new AudioFloatTransformerValue();
    Square square;
    value->setTransformer(&square);
    EXPECT_EQ(square.references, 2u);
    // The maximum follows from the transformer: toPlain(1) = 100.
    EXPECT_EQ(value->getFloatMax(), 100.0f);
    value->setFloatValue(25.0f, false);
    EXPECT_FLOAT_EQ(value->getNormalized(), 0.5f);
    value->setNormalizedThroughTransformer(0.5f);
    EXPECT_FLOAT_EQ(value->getFloatValue(), 25.0f);
    value->setNormalizedEx(0.5f, false); // the interface's linear rule
    EXPECT_FLOAT_EQ(value->getFloatValue(), 50.0f);
    value->release();
    EXPECT_EQ(square.references, 1u);
}

} // namespace
