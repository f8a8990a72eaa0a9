/*
 * Checks the logarithmic mapping between normalized and plain values in both directions, then the
 * transformer's interface lookup and reference count.
 */
#include "brimvale/sdk/pluginset/LogTransformer.h"

#include <gtest/gtest.h>

#include <cmath>

using Brimvale::Kmx::LogTransformer;

// The middle pair sits at the geometric mean, as 50 to 1000 and 1000 to 20000 are both a factor of
// 20. Going back does not clamp, so 30000 gives more than 1.
TEST(LogTransformer, MapsTheMiddlePairAndClampsOnlyTowardsPlain) {
    auto* transformer = new LogTransformer(50.0f, 20000.0f, 0.5f, 1000.0f);
    EXPECT_NEAR(transformer->toPlain(0.0f), 50.0f, 1e-3f);
    EXPECT_NEAR(transformer->toPlain(0.5f), 1000.0f, 0.5f);
    EXPECT_NEAR(transformer->toPlain(1.0f), 20000.0f, 1.0f);
    EXPECT_EQ(transformer->toPlain(1.7f), transformer->toPlain(1.0f));
    EXPECT_EQ(transformer->toPlain(-0.3f), transformer->toPlain(0.0f));
    EXPECT_NEAR(transformer->toNormalized(1000.0f), 0.5f, 1e-4f);
    EXPECT_GT(transformer->toNormalized(30000.0f), 1.0f);
    for (float x : {0.1f, 0.25f, 0.8f})
        EXPECT_NEAR(transformer->toNormalized(transformer->toPlain(x)), x, 1e-5f);
    transformer->release();
}

TEST(LogTransformer, AnswersOnlyItsTransformerInterfaceAndCountsReferences) {
    auto* transformer = new LogTransformer(0.0f, 1.0f, 0.5f, 0.1f);
    void* answer = nullptr;
    EXPECT_EQ(transformer->findInterface(Brimvale::Binding::IValueTransformer::iid, &answer), Brimvale::kResultOk);
    EXPECT_EQ(answer, static_cast<Brimvale::Binding::IValueTransformer*>(transformer));
    // A successful lookup added a reference, so one is left here. The failed lookup below clears
    // the answer and adds none, which is why the next release reaches zero.
    EXPECT_EQ(transformer->release(), 1u);
    EXPECT_EQ(transformer->findInterface(Brimvale::FObject::interfaceId(), &answer), Brimvale::kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(transformer->release(), 0u);
}
