// The instrument rack's list rebuilt for a folder of 300 items, and the drum machine's skin
// switch as the render thread runs it after a frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Model/Instr/InstrTreeItem.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Common/GuiConstants.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Instr/InstrRackView.h"
#include "View/Instr/RetroRigsView.h"

namespace {

// Times the instrument rack's list and the drum machine's panel, both working on a track that a
// helper adds to the shared song and selects. The list benchmark builds a folder tree in memory
// and puts it in place of the rack's library, so no files need to be scanned. The skin benchmark
// alternates the instrument's id and refreshes the panel. Each view lives in an inner scope, with
// the track and the renderer outliving it.
constexpr int kFolderItems = 300;

// The views are never handed a track, so the selection in the shared song is what links them to
// this one. The caller gets the pointer in order to change the instrument afterwards.
std::shared_ptr<tonaro::MidiTrack> selectedTrack(int32_t type) {
    tonaro::Song& song = tonaro::Project::sharedInstance().song();
    auto instr = std::make_shared<tonaro::Instrument>(type);
    auto track = tonaro::SongTrackList(song).addMidiTrackWithInstr(instr, false);
    song.setSelectedTrack(track);
    return track;
}

void BM_RebuildInstrList300Items(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto track = selectedTrack(tonaro::Instrument::kSampler);
    auto root = tonaro::InstrTreeItem::itemWithParent(nullptr);
    auto folder = tonaro::InstrTreeItem::itemWithParent(root);
    folder->setIsFolder(true);
    folder->setName("Keys");
    std::shared_ptr<tonaro::InstrTreeItem> current;
    for (int i = 0; i < kFolderItems; ++i) {
        auto item = tonaro::InstrTreeItem::itemWithParent(folder);
        // Scatters the names so that the items do not arrive in order: 7919 leaves 119 when
        // divided by 300, so the numbers run 0, 119, 238, 57 and so on. As 119 and 300 have no
        // common factor, each number from 0 to 299 occurs exactly once.
        item->setName("Instrument " + std::to_string((i * 7919) % kFolderItems));
        // Each third item, starting with the first, gets the sampler icon: 100 of the 300, against
        // 200 with the keys icon.
        item->setIcon(i % 3 ? "instr_icon_keys" : "instr_icon_sampler");
        item->setIconSorting(i % 10 == 0);
        item->setPath("/keys/" + std::to_string(i) + ".tqi");
        if (i == kFolderItems / 2) current = item;
    }
    {
        tonaro::InstrRackView rack(pixwell);
        // Starts from the shared library and replaces just the two functions that would lead to
        // the real instrument tree.
        tonaro::InstrRackView::Library library = tonaro::InstrRackView::sharedLibrary(nullptr);
        library.rootFolder = [root] { return root; };
        // A bare pointer is enough for the comparison below, because track keeps the instrument
        // alive for longer than the rack.
        const tonaro::Instrument* instr = track->instr().get();
        library.itemForInstr = [current, instr](const tonaro::Instrument* i, const auto&) {
            return i == instr ? current : nullptr;
        };
        rack.setLibraryForTesting(library);
        rack.setCurrentTreeFolder(folder);
        for (auto _ : state)
            rack.rebuildInstrList();
        state.counters["rows"] = rack.instrList()->getRowCount();
    }
    // Waits a little longer than the views' deferred removal takes, so that it falls due before
    // pixwell and the thread are destroyed.
    std::this_thread::sleep_for(std::chrono::duration<double>(tonaro::ViewTemplate::kDeferredRemovalSeconds + 0.1));
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_RebuildInstrList300Items)->Unit(benchmark::kMillisecond);

/** Each iteration switches between two skins; the thread does not run, so the after-frame
    work (textures out and in, colours, layout) runs inside update(). */
void BM_DrumMachineSkinSwitch(benchmark::State& state) {
    tonaro::PWThread thread;
    tonaro::Pixwell pixwell(thread);
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0, &pixwell.textureManager());
    auto track = selectedTrack(tonaro::Instrument::kDrumSampler);
    track->instr()->setCategory(14);
    track->instr()->setInstrId(211);
    {
        tonaro::RetroRigsView panel(pixwell);
        panel.setFrame({{0, 0}, {1024, 382}});
        panel.setVisible(true);
        uint32_t id = 211;
        for (auto _ : state) {
            // The id starts at 211, so the first pass already goes to 225, and no pass sets the id
            // that is in place.
            id = id == 211 ? 225 : 211;
            track->instr()->setInstrId(id);
            panel.update();
        }
        state.counters["skin"] = panel.skin();
    }
    tonaro::GuiConstants::sharedInstance().loadConstantsForScreen(0);
}
BENCHMARK(BM_DrumMachineSkinSwitch)->Unit(benchmark::kMillisecond);

} // namespace
