// The headless app with the sampler editor open on the demo's sampler instrument: a WAV the
// test wrote, held in the media browser and dragged by injected touches onto a free key, becomes
// a sample whose bar appears there and which the instrument file keeps; a tap on that key
// plays the file (the captured output has its pitch); a rename through the text-field popup
// names the sample and its sound's file name.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/AppDelegate.h"
#include "App/FactoryContent.h"
#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Sound/SNSound.h"
#include "View/Controllers/GuiController.h"
#include "View/Controllers/ViewController.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Sampler/RangeView.h"
#include "View/Sampler/SamplerEditorView.h"
#include "View/Sampler/SamplerKeyboardView.h"
#include "View/Trovary/TrovaryView.h"
#include "platform/Dispatch.h"
#include "platform/Paths.h"
#include "tests/App/HeadlessAppScript.h"
#include "tests/App/InputEndToEndSupport.h"
#include "tests/App/SamplerEndToEndSupport.h"
#include "tests/App/TestWaveFiles.h"
#include "tests/App/TrovaryEndToEndSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using test::magnitudeAt;
using test::OutputCapture;
using test::rmsOf;

constexpr double kDropHz = 880, kDemoHz = 261.6256;
constexpr uint8_t kDropKey = 67; // G3, a free key once the demo sample keeps to its base key
constexpr const char* kDropName = "Drop Tone";

/** Where the test's WAV lies in the Audio folder's "User" folder. */
std::filesystem::path dropWavPath() {
    return platform::documentsFolder() / "Audio" / "User" / (std::string(kDropName) + ".wav");
}

/** Written before the app starts, so that the media browser lists it as any file of the folder. */
void writeDropWav() {
    const std::filesystem::path path = dropWavPath();
    std::filesystem::create_directories(path.parent_path());
    std::vector<int16_t> tone(44100 * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(12000 * std::sin(2 * M_PI * kDropHz * double(i) / 44100));
    test::writeWav16(path, tone, 44100, 1);
}

class SamplerKeyboardScript : public test::SamplerAppScript {
public:
    using SamplerAppScript::SamplerAppScript;

    std::string run() {
        if (std::string failure = waitForTheApp(); !failure.empty()) return failure;
        if (std::string failure = openOnTheDemoSampler(); !failure.empty()) return failure;
        if (std::string failure = openTheBrowserBelow(); !failure.empty()) return failure;
        if (std::string failure = dropTheWav(); !failure.empty()) return failure;
        if (std::string failure = playTheNewSample(); !failure.empty()) return failure;
        return renameIt();
    }

private:
    TrovaryView& trovary() const { return *find<TrovaryView>(); }

    /** The media browser opens again at the sampler's height, right below the keyboard. */
    std::string openTheBrowserBelow() {
        for (int i = 0; i < 2; ++i) {
            // On the main thread, which owns the views: the toggle is done before the animation ends.
            platform::DispatchQueue::main().sync([this] {
                platform::post("toggleTrovary");
                trovary().rootGroup()->finishAnimations();
            });
        }
        if (!trovary().visible()) return "the media browser is closed";
        // The editor slides back up above the browser; until it rests there, it takes the
        // touches on the browser's rows.
        if (!test::waitUntil([&] { return !editor().rootGroup()->areAnimationsActive(); }, kStepSeconds))
            return "the sampler editor did not come to rest above the media browser";
        keyboard().scrollToKey(60 - 24, false);
        return {};
    }

    std::string dropTheWav() {
        const std::filesystem::path path = dropWavPath();
        // Found through the browser's folders, held, and dragged onto the key.
        TrovaryView& browser = trovary();
        FileManager& files = FileManager::sharedInstance();
        finger_.tap(test::centreOfRect(browser.getFolderRectAbsolute(TrovaryView::kAudioFolder)));
        // The list is rebuilt while the panel and the browser settle: rows are looked up afresh.
        const auto userFolder = [&] { return browser.fileList().getRowWithId((files.audioDir() / "User").string()); };
        if (!test::waitUntil([&] { return browser.getCurrentFolder() == TrovaryView::kAudioFolder && userFolder(); },
                             kStepSeconds))
            return "a tap on the Audio folder did not list its \"User\" folder";
        const auto opened = [&] {
            const std::shared_ptr<PWListRow> folder = userFolder();
            return folder && folder->folderOpened();
        };
        for (int attempt = 0; attempt < 5 && !opened(); ++attempt) {
            if (const std::shared_ptr<PWListRow> folder = userFolder()) finger_.tap(test::nameCellOf(browser, *folder));
            test::waitUntil(opened, 2);
        }
        std::shared_ptr<PWListRow> row;
        if (!test::waitUntil([&] {
                row = browser.fileList().getRowWithId(path.string());
                return row && opened() && browser.fileList().getIndexOfRow(row.get()) >= 0;
            }, kStepSeconds))
            return "the WAV's row is not shown in its folder";
        const CGPoint key = keyPoint(kDropKey);
        const CGPoint start = test::nameCellOf(browser, *row);
        if (!test::holdUntilLifted(finger_, browser, start, kStepSeconds))
            return "the held row was not lifted for dragging";
        for (int i = 1; i <= 10; ++i)
            finger_.step(platform::TouchPhase::Moved,
                         {start.x + (key.x - start.x) * i / 10, start.y + (key.y - start.y) * i / 10});
        finger_.step(platform::TouchPhase::Ended, key);
        const std::shared_ptr<Instrument> instr = track_->instr();
        // The drop makes the sample on the main thread: it is read there.
        const auto saved = [&] {
            return test::onMain([&] {
                const auto s = instr->getSampleWithName(kDropName);
                return s && s->sound()->sourceIsInstrFile() && !keyboard().isSaving();
            });
        };
        if (!test::waitUntil(saved, kStepSeconds)) return "the dropped file became no saved sample";
        sample_ = test::onMain([&] { return instr->getSampleWithName(kDropName); });
        if (sample_->baseKey() != kDropKey || sample_->keyRange() != Sample::KeyRange{kDropKey, 1})
            return "the sample is not on the key it was dropped on";
        bool shown = false;
        for (RangeView* bar : keyboard().ranges()) shown |= bar->visible() && bar->sample() == sample_;
        if (!shown) return "no bar shows the new sample";
        InstrFileIO io;
        io.setFirstMidiKey(sampler().instrFileIO().firstMidiKey());
        io.setFirstOctaveNumber(sampler().instrFileIO().firstOctaveNumber());
        const std::shared_ptr<Instrument> stored = io.loadInstrFromFile(*sampler().instrFilePath());
        const std::shared_ptr<Sample> kept = stored ? stored->getSampleWithName(kDropName) : nullptr;
        if (!kept || kept->baseKey() != kDropKey) return "the instrument file does not keep the sample";
        return {};
    }

    std::string playTheNewSample() {
        const std::vector<float> held = holdKey(kDropKey, 0.3);
        const double rate = capture_.rate();
        if (rmsOf(held) < 1e-3) return "the key of the new sample sounds nothing";
        const double drop = magnitudeAt(held, kDropHz, rate);
        if (drop < 4 * magnitudeAt(held, kDemoHz, rate) || drop < 4 * magnitudeAt(held, kDropHz * 1.25, rate))
            return "the key does not sound the dropped file's pitch";
        return {};
    }

    std::string renameIt() {
        keyboard().setTouchedRangeViewWithSample(sample_);
        keyboard().renameTouchedSample();
        std::shared_ptr<PopupTextfieldView> popup;
        const auto shown = [&] {
            popup = std::dynamic_pointer_cast<PopupTextfieldView>(PopupController::sharedInstance().getTopPopup());
            return popup && popup->visible() && popup->rootGroup()->getAlpha() >= 1.0f;
        };
        if (!test::waitUntil(shown, kStepSeconds)) return "no rename popup";
        platform::DispatchQueue::main().sync([&] { popup->textfield().setText("Bell: high"); });
        const platform::CGRect ok = popup->btnOk()->getAbsoluteFrame();
        finger_.tap({ok.origin.x + ok.size.width / 2, ok.origin.y + ok.size.height / 2});
        // The popup's block renames the sample and its sound on the main thread: they are read there.
        if (!test::waitUntil([&] { return test::onMain([&] { return sample_->name() == "Bell: high"; }); }, kStepSeconds))
            return "the popup did not rename the sample";
        const std::string wavName = test::onMain([&] { return sample_->sound()->wavName(); });
        if (wavName.empty() || wavName.find('/') != std::string::npos || wavName.find(':') != std::string::npos)
            return "the sound's file name is no valid file name: " + wavName;
        return {};
    }

    std::shared_ptr<Sample> sample_;
};

TEST(SamplerKeyboardEndToEnd, ADroppedWavBecomesASampleThatPlaysAndIsRenamed) {
    testing::TempHome home;
    writeDropWav();
    EXPECT_EXIT(test::runHeadlessAppScript<SamplerKeyboardScript>("sampler keyboard script"),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace tonaro
