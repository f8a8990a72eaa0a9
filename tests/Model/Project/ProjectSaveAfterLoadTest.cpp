// A save right after a load: the project file and the values it holds come back exactly, so
// that an edit's save that changes nothing keeps no step.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "tests/Model/Project/ProjectTestSupport.h"
#include "tests/support/FileBytes.h"

namespace tonaro {
namespace {

constexpr int32_t kVolumeUndoType = 6;

class ProjectSaveAfterLoadTest : public ::testing::Test, public testing::ProjectFixture {
protected:
    ~ProjectSaveAfterLoadTest() override { project.waitForBackgroundSaves(); }

    /** The state of track 1's synth: its parameters' values as it stores them. */
    std::optional<std::vector<uint8_t>> synthState() {
        const auto midi = std::dynamic_pointer_cast<MidiTrack>(song().getTrackNumber(1));
        auto* synth = midi && midi->instr() ? dynamic_cast<Synthelle*>(midi->instr()->synth().get()) : nullptr;
        return synth ? synth->savePresetToData() : std::nullopt;
    }
};

TEST_F(ProjectSaveAfterLoadTest, ASynthTracksValuesComeBackExactlyAndAnEditsSaveWithoutChangeKeepsNoStep) {
    addMidiTrack()->setInstr(InstrLibrary::sharedInstance().createSynthelleInstr(), false);
    const Path file = saveAs("Song.tqp");
    // The file as the app writes a loaded song (the master's limiter and the head's fields join).
    ASSERT_TRUE(project.load(file.string()));
    project.save();
    const std::vector<uint8_t> saved = testing::readAll(file);
    const auto state = synthState();
    ASSERT_TRUE(state);

    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(project.load(file.string()));
        EXPECT_EQ(synthState(), state) << "the load gave the synth other values";
        const uint32_t cursor = undo.cursor();
        project.saveWithUndoType(kVolumeUndoType, 1);
        EXPECT_EQ(undo.cursor(), cursor) << "a step that changes nothing was kept";
        EXPECT_TRUE(testing::readAll(file) == saved) << "the save wrote other bytes";
    }
}

} // namespace
} // namespace tonaro
