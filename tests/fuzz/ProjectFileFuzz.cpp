// Project files ("tqp") as the project reader loads them.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/FileManager.h"
#include "Model/File/ProjectFileIO.h"
#include "Model/File/ProjectSettings.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Sonnery/Player/SNSynthTemplate.h"
#include "platform/RunLoop.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace tonaro;

class PlainSettings final : public ProjectSettings {
public:
    uint16_t snapTicks() const override { return snap_; }
    void setSnapTicks(uint16_t ticks) override { snap_ = ticks; }
    uint8_t snapTuplet() const override { return tuplet_; }
    void setSnapTuplet(uint8_t tuplet) override { tuplet_ = tuplet; }
    QuantParams quantization() const override { return quant_; }
    void setQuantization(QuantParams q) override { quant_ = q; }

private:
    uint16_t snap_ = 24;
    uint8_t tuplet_ = 1;
    QuantParams quant_{};
};

struct Reader {
    Reader() : song(automator), io(song) {
        FileManager::setSharedInstanceForTesting(&files);
        io.setProject(&settings);
        files.createProjectFolderStructure("Fuzz.tqp");
    }
    FileManager files;
    Automator automator;
    Song song;
    PlainSettings settings;
    ProjectFileIO io;
};

using Synths = std::vector<std::shared_ptr<SNSynthTemplate>>;

/** The synths that the song's tracks play. */
Synths synthsOf(Song& song) {
    Synths synths;
    std::lock_guard lock(song.tracksLock());
    for (const auto& track : song.tracks()) {
        const auto midi = std::dynamic_pointer_cast<MidiTrack>(track);
        const auto instr = midi ? midi->instr() : nullptr;
        if (instr && instr->synth()) synths.push_back(instr->synth());
    }
    return synths;
}

/** The player lets a removed synth go on its freeing queue, and the synth's teardown outlasts
    the settling poll: its blocks would still be held when the input ends, so that libFuzzer ran
    the input again and scanned the heap for leaks. Holding the synths until the player has let
    go (for at most kReleaseSeconds) runs their teardown here, within the input. */
void endSynths(Synths& synths) {
    constexpr double kReleaseSeconds = 0.5;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kReleaseSeconds);
    for (const auto& synth : synths)
        while (synth.use_count() > 1 && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
            platform::MainLoop::drain();
        }
    synths.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::SettledInput settled; // ends last
    static Reader* reader = (fuzz::home(), new Reader()); // lives for the process
    const auto path = reader->files.getProjectFilePath("Fuzz.tqp");
    fuzz::writeInput(data, size, path.parent_path(), path.filename().string());
    reader->io.loadProjectFromFile(path);
    Synths synths = synthsOf(reader->song);
    reader->song.clear();
    fuzz::dropPlayerSources();
    AudioController::sharedInstance().clearBuses();
    reader->automator.deleteAllAutomations();
    endSynths(synths);
    return 0;
}
