// The engine's idle pass while its tree plays on unchanged: the modules that only hold replaced
// versions are left alone, and a version the audio thread gives up between two passes is still
// dropped by the next pass, wherever in the tree it was held.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EffectModuleProcessor.h"
#include "sonvar/core/Engine.h"
#include "tests/sonvar/core/EngineHostCall.h"

namespace {

using Sonvar::BusProcessor;
using Sonvar::Engine;
using Sonvar::ModuleProcessor;

/** An insert that counts the idle passes that reach it. */
class CountingInsert final : public Sonvar::EffectModuleProcessor {
public:
    void collectGarbage(int32_t mode) override {
        ++collections;
        EffectModuleProcessor::collectGarbage(mode);
    }
    int collections = 0;
};

uint32_t referencesOf(ModuleProcessor* processor) {
    processor->retain();
    return processor->release();
}

/** A processing engine whose root is a bus with one counting insert; `round` is one host call
    of a block and the idle pass after it. */
struct PlayingBus {
    PlayingBus() {
        engine->setupProcessing(Brimvale::Kmx::ProcessSetup{}, false);
        engine->setProcessing(true);
        root->insertModuleProcessor(0, insert);
        engine->setRootProcessor(root);
    }
    ~PlayingBus() {
        engine->setProcessing(false);
        engine->setRootProcessor(nullptr);
        engine->onIdle();
        root->release();
        insert->release();
        engine->reset();
        engine->release();
    }
    void round() {
        sonvartest::processHostCall(*engine, left, right);
        engine->onIdle();
    }
    /** Rounds until one whose pass leaves the insert alone (false when none of a few does). */
    bool settle() {
        for (int i = 0; i < 8; ++i) {
            const int before = insert->collections;
            round();
            if (insert->collections == before) return true;
        }
        return false;
    }

    Engine* engine = new Engine(nullptr);
    BusProcessor* root = new BusProcessor;
    CountingInsert* insert = new CountingInsert;
    std::vector<float> left = std::vector<float>(64);
    std::vector<float> right = std::vector<float>(64);
};

/** A holder in the tree that the control side hands a processor (null empties it). */
struct HandInCase {
    const char* holder;
    std::function<ModuleProcessor*()> make;
    std::function<void(PlayingBus&, ModuleProcessor*)> handIn;
};

const HandInCase kHandInCases[] = {
    {"the insert's send", [] { return new BusProcessor; },
     [](PlayingBus& p, ModuleProcessor* to) { p.insert->setAudioSendDestination(static_cast<BusProcessor*>(to)); }},
    {"the root bus's destination", [] { return new BusProcessor; },
     [](PlayingBus& p, ModuleProcessor* to) { p.root->setAudioDestination(static_cast<BusProcessor*>(to)); }},
    {"the root bus's second insert", [] { return new CountingInsert; },
     [](PlayingBus& p, ModuleProcessor* to) {
         p.root->removeModuleProcessor(1);
         if (to != nullptr) p.root->insertModuleProcessor(1, static_cast<CountingInsert*>(to));
     }},
};

TEST(EngineIdleCollect, QuietPassesLeaveTheInsertsAlone) {
    PlayingBus playing;
    ASSERT_TRUE(playing.settle());
    const int collections = playing.insert->collections;
    for (int i = 0; i < 4; ++i) playing.round();
    EXPECT_EQ(playing.insert->collections, collections);
}

TEST(EngineIdleCollect, AVersionGivenUpBetweenQuietPassesIsDroppedByTheNextPass) {
    for (const HandInCase& c : kHandInCases) {
        SCOPED_TRACE(c.holder);
        PlayingBus playing;
        ModuleProcessor* first = c.make();
        ModuleProcessor* second = c.make();
        ModuleProcessor* third = c.make();
        c.handIn(playing, first);
        ASSERT_TRUE(playing.settle());

        // The block takes the second, giving up the first; the pass after it lets the first go.
        c.handIn(playing, second);
        playing.round();
        EXPECT_EQ(referencesOf(first), 1u);
        // Nothing given up waits any more: the next block takes the third.
        c.handIn(playing, third);
        playing.round();
        EXPECT_EQ(referencesOf(second), 1u);

        c.handIn(playing, nullptr);
        playing.round();
        playing.round();
        EXPECT_EQ(referencesOf(third), 1u);
        for (ModuleProcessor* processor : {first, second, third}) processor->release();
    }
}

} // namespace
