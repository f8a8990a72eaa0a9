/*
 * Builds the click instrument afresh in a temporary home, reads it and the bundled copy through
 * one loader, and compares their samples' loaded bytes key by key. A last step checks that the
 * library's own metronome ends up fully loaded.
 */
#include "App/FactoryContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "Model/Audio/Metronome.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/Bundle.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

// Loading comes first because the buffer is read right after it; the bytes are copied, so the
// result outlives the sound.
std::vector<uint8_t> loadedData(SNSound& sound) {
    sound.load();
    return {sound.bufferData(), sound.bufferData() + sound.bufferByteSize()};
}

/** The bundle's click instrument is the one the factory content makes; with
    TONARO_REGENERATE=1 the test writes it into the bundle instead. */
TEST(FactoryContent, TheBundledMetronomeHoldsTheGeneratedClicks) {
    testing::TempHome home;
    const fs::path made = home.path() / "metronome.tqi";
    ASSERT_TRUE(FactoryContent::writeMetronomeInstrument(made, home.path()));
    const fs::path bundled = platform::Bundle::main().path() / "metronome.tqi";
    // Only the first character counts: "1" and "10" both regenerate, unset or empty does not.
    // Copying before the loads below means such a run checks the new file.
    if (const char* regenerate = std::getenv("TONARO_REGENERATE"); regenerate && *regenerate == '1')
        fs::copy_file(made, bundled, fs::copy_options::overwrite_existing);

    InstrFileIO io;
    const auto expected = io.loadInstrFromFile(made.string());
    const auto resource = io.loadInstrFromFile(bundled.string());
    ASSERT_TRUE(expected && resource) << bundled;
    ASSERT_EQ(resource->getSampleCount(), 2u);
    for (const uint8_t key : {FactoryContent::kBarClickKey, FactoryContent::kBeatClickKey}) {
        const auto click = resource->getSampleWithBaseKey(key);
        ASSERT_TRUE(click && click->sound()) << int(key);
        // Exactly one sample may answer each key, so the two clicks' key ranges must not overlap
        // there.
        EXPECT_EQ(resource->getSamplesForKey(key), std::vector<std::shared_ptr<Sample>>{click}) << int(key);
        EXPECT_EQ(loadedData(*click->sound()), loadedData(*expected->getSampleWithBaseKey(key)->sound()))
            << int(key);
    }

    InstrLibrary library;
    library.createMetronomeWithBus(nullptr);
    ASSERT_TRUE(library.metronome().instr());
    EXPECT_TRUE(library.metronome().instr()->isFullyLoaded());
}

} // namespace
} // namespace tonaro
