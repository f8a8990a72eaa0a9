// A rebuild of the media browser's file list: the Audio folder with 2,000 files in 20
// folders, and the Instruments folder with 300 instruments and 200 synth presets. The scan of
// the disk runs before rendering pauses; only the swap of the rows happens in the pause.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/Project.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Trovary/TrovaryView.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr int kAudioFolders = 20, kAudioFilesPerFolder = 100;
constexpr int kInstruments = 300, kSynthPresets = 200;

/** The file manager of the program's home. */
FileManager& trovaryBenchFiles() {
    return FileManager::sharedInstance();
}

void writeSmallFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "RIFF";
}

struct TrovaryBenchRig {
    TrovaryBenchRig() {
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Project::sharedInstance().setProjectFileName("Song.tqp");
        trovary.setFrame({{0, 0}, {2048, 770}});
    }
    PWThread thread;
    Pixwell pixwell{thread};
    PopupController popups;
    TrovaryView trovary{pixwell, popups};
};

void BM_RebuildAudioFolder(benchmark::State& state) {
    FileManager& files = trovaryBenchFiles();
    for (int f = 0; f < kAudioFolders; ++f)
        for (int i = 0; i < kAudioFilesPerFolder; ++i)
            writeSmallFile(files.audioDir() / ("Folder " + std::to_string(f)) / ("Take " + std::to_string(i) + ".wav"));
    TrovaryBenchRig rig;
    rig.trovary.selectFolder(TrovaryView::kAudioFolder);
    for (auto _ : state)
        rig.trovary.rebuildFileList();
    state.counters["rows"] = double(rig.trovary.fileList().getRowCount());
}
BENCHMARK(BM_RebuildAudioFolder)->Unit(benchmark::kMillisecond);

void BM_RebuildInstrumentsFolder(benchmark::State& state) {
    FileManager& files = trovaryBenchFiles();
    for (int i = 0; i < kSynthPresets; ++i)
        writeSmallFile(files.synthelleDir() / (i % 2 ? "Factory" : "User") / ("Preset " + std::to_string(i) + ".kmxpreset"));
    InstrLibrary& library = InstrLibrary::sharedInstance();
    for (int i = 0; i < kInstruments; ++i) {
        auto instr = std::make_shared<Instrument>(Instrument::kSampler);
        instr->setInstrId(uint32_t(200000 + i));
        instr->setName("Instrument " + std::to_string(i));
        instr->setIconName("instr_icon_keys");
        instr->setSourceFileName("metronome.tqi"); // a resource of the app: a factory path
        library.addInstr(instr);
    }
    TrovaryBenchRig rig;
    rig.trovary.selectFolder(TrovaryView::kInstrumentsFolder);
    for (auto _ : state)
        rig.trovary.rebuildFileList();
    state.counters["rows"] = double(rig.trovary.fileList().getRowCount());
}
BENCHMARK(BM_RebuildInstrumentsFolder)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tonaro
