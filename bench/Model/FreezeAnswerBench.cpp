// The unfreeze tap and the end of a freeze on a 2-hour freeze track (stereo 16-bit at 44.1 kHz,
// 1.27 GB, a sparse file: its hash reads zeros as fast as a cached file).
// - unfreezeTapAfterAnEdit: one byte of the freeze file rewritten in place a second later, as an
//   audio edit leaves it, then the tap's check of the freeze track until it answers:
//   "answer_ms" (median) and "longest_answer_ms". The audio editor's own hashing after its write is
//   let end first, untimed.
// - unfreezeTapAfterACopy: the file replaced by a copy of its bytes, as a copied or restored project
//   leaves it, which no write of the app's hashed: "tap_ms", the main thread's part of the tap, and
//   "answer_ms", until the answer came (the main loop served meanwhile).
// - freezeEnd: the end of a freeze whose rendering wrote the file (not timed): "rebuild_ms", how
//   long the song was being rebuilt (views and edits wait for that), and "end_ms", the whole end.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Project/AudioRegion.h"
#include "Model/Project/FreezePrint.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "Model/Project/TrackFreezer.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/RunLoop.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint64_t kTwoHoursBytes = uint64_t(2) * 3600 * 44100 * 4;
constexpr const char* kProject = "Bench.tqp";

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/** A stereo 16-bit WAV at 44.1 kHz of 2 hours of silence, its data left a hole of the file. */
void writeTwoHourWav(const fs::path& file) {
    {
        std::ofstream out(file, std::ios::binary);
        const auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        put32(uint32_t(36 + kTwoHoursBytes));
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(1);
        put16(2);
        put32(44100);
        put32(44100 * 4);
        put16(4);
        put16(16);
        out.write("data", 4);
        put32(uint32_t(kTwoHoursBytes));
    }
    fs::resize_file(file, 44 + kTwoHoursBytes);
}

void setModifiedTime(const fs::path& file, timespec modified) {
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

timespec modifiedTime(const fs::path& file) {
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_mtim;
}

/** One byte in the middle of the file flipped in place, its time a second later. */
void editInPlace(const fs::path& file) {
    const timespec before = modifiedTime(file);
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    uint8_t byte = 0;
    const off_t at = off_t(44 + kTwoHoursBytes / 2);
    (void)::pread(fd, &byte, 1, at);
    byte ^= 0x5a;
    (void)::pwrite(fd, &byte, 1, at);
    ::close(fd);
    setModifiedTime(file, {before.tv_sec + 1, before.tv_nsec});
}

/** A frozen track and its freeze track, whose one region plays a 2-hour file in the project. */
struct FrozenPair {
    testing::TempHome home;
    FileManager files;
    Project& project = Project::sharedInstance();
    std::shared_ptr<SoundLane> frozen, freeze;
    fs::path file;

    FrozenPair() {
        FileManager::setSharedInstanceForTesting(&files);
        files.createProjectFolderStructure(kProject);
        project.setProjectFileName(kProject);
        file = files.getProjectAudioPath(kProject) / "Lead Freeze.wav";
        writeTwoHourWav(file);
        frozen = SongTrackList(project.song()).addSoundLaneWithEffects(false);
        freeze = SongTrackList(project.song()).addSoundLaneWithEffects(false);
        auto sound = std::make_shared<SNSound>();
        sound->setPath(file.string());
        auto region = std::make_shared<AudioRegion>();
        region->setSound(sound);
        region->setLength(192);
        freeze->addRegion(region);
        frozen->setFrozenByTrack(freeze);
        freeze->setFreezesTrack(frozen);
        TrackFreezer::keepFreezePrint(project.song(), *freeze, FreezePrint::audioKeyOf(file));
    }
    ~FrozenPair() {
        project.song().clear();
        project.setProjectFileName("");
        FileManager::setSharedInstanceForTesting(nullptr);
    }

    /** The tap's check, answered on the main thread; the main loop is served until it answers. */
    double tapMs(double& answerMs) {
        std::optional<bool> answer;
        const Clock::time_point begin = Clock::now();
        TrackFreezer::checkFreezeTrack(frozen, freeze, [&answer](bool untouched) { answer = untouched; });
        const double tap = msSince(begin);
        while (!answer)
            platform::MainLoop::drain();
        answerMs = msSince(begin);
        benchmark::DoNotOptimize(*answer);
        return tap;
    }
};

void unfreezeTapAfterAnEdit(benchmark::State& state) {
    FrozenPair pair;
    std::vector<double> answers;
    for (auto _ : state) {
        state.PauseTiming();
        editInPlace(pair.file);
        FreezePrint::rewritten(pair.file); // the audio editor after its write
        FreezePrint::matches(pair.project.song(), *pair.freeze, pair.file); // its hash has ended
        state.ResumeTiming();
        double answer = 0;
        pair.tapMs(answer);
        answers.push_back(answer);
    }
    state.counters["answer_ms"] = median(answers);
    state.counters["longest_answer_ms"] = *std::max_element(answers.begin(), answers.end());
}
BENCHMARK(unfreezeTapAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void unfreezeTapAfterACopy(benchmark::State& state) {
    FrozenPair pair;
    std::vector<double> taps, answers;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path copy = pair.file.string() + ".copy";
        writeTwoHourWav(copy);
        fs::rename(copy, pair.file);
        state.ResumeTiming();
        double answer = 0;
        taps.push_back(pair.tapMs(answer));
        answers.push_back(answer);
    }
    state.counters["tap_ms"] = median(taps);
    state.counters["answer_ms"] = median(answers);
}
BENCHMARK(unfreezeTapAfterACopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

/** Popups that show nothing. */
class QuietPopups final : public PopupPresenter {
public:
    struct Shown final : Popup {
        void setText(std::string) override {}
        void offerCancel(std::string) override {}
    };
    PopupPtr showMessage(const PopupContent&, bool) override { return std::make_shared<Shown>(); }
    PopupPtr showProgress(const PopupContent&, std::function<float()>, bool) override {
        return std::make_shared<Shown>();
    }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}
};

/** A freeze whose rendering writes a 2-hour file at once, on the calling thread throughout. */
struct FreezeRig {
    testing::TempHome home;
    FileManager files;
    Project& project = Project::sharedInstance();
    QuietPopups popups;
    TrackFreezer freezer{TrackFreezer::Services{
        &project, nullptr, nullptr, nullptr, nullptr, &popups,
        [](const TrackTemplate&, const fs::path& file, std::function<void()> finish, std::function<void()>) {
            writeTwoHourWav(file);
            renderEnded = Clock::now();
            finish();
            return Mixdown::StartOutcome::Started;
        },
        [] {}, [] { return 0u; }, [] { return true; }, [] { return 100000.0f; }, [] { return false; },
        [] { return 1.0f; }, [] {}, [](std::function<void()> task) { task(); }}};
    static inline Clock::time_point renderEnded;

    FreezeRig() {
        setenv("TONARO_AUDIO", "null", 1);
        FileManager::setSharedInstanceForTesting(&files);
        files.createProjectFolderStructure(kProject);
        project.setProjectFileName(kProject);
    }
    ~FreezeRig() {
        project.waitForBackgroundSaves();
        project.song().clear();
        project.setProjectFileName("");
        FileManager::setSharedInstanceForTesting(nullptr);
    }
};

void freezeEnd(benchmark::State& state) {
    FreezeRig rig;
    std::vector<double> rebuilds, ends;
    for (auto _ : state) {
        state.PauseTiming();
        rig.project.song().clear();
        auto source = SongTrackList(rig.project.song()).addSoundLaneWithEffects(false);
        source->setName("Lead");
        auto region = std::make_shared<AudioRegion>();
        region->setPos(0);
        region->setLength(192);
        source->addRegion(region);
        std::atomic<bool> done{false};
        std::atomic<double> longestRebuild{0};
        std::thread watch([&] {
            std::optional<Clock::time_point> began;
            while (!done.load()) {
                const bool rebuilding = rig.project.loading();
                if (rebuilding && !began) began = Clock::now();
                if (!rebuilding && began) {
                    longestRebuild = std::max(longestRebuild.load(), msSince(*began));
                    began.reset();
                }
            }
        });
        state.ResumeTiming();
        rig.freezer.freezeTrack(source);
        const double end = msSince(FreezeRig::renderEnded);
        state.PauseTiming();
        done = true;
        watch.join();
        rebuilds.push_back(longestRebuild.load());
        ends.push_back(end);
        rig.project.waitForBackgroundSaves();
        state.ResumeTiming();
    }
    state.counters["rebuild_ms"] = median(rebuilds);
    state.counters["end_ms"] = median(ends);
}
BENCHMARK(freezeEnd)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
} // namespace tonaro
