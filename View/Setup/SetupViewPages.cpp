// The tiles of the setup view's seven pages and what they change.

#include <algorithm>
#include <cmath>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Metronome.h"
#include "Model/Audio/Sequencer.h"
#include "Model/File/WifiServer.h"
#include "Model/IO/MidiIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Project/FormatText.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/ViewModels/Keyboard.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Input/SNAudioBus.h"
#include "Sonnery/Input/SNRecorder.h"
#include "Sonnery/Player/SNPlayer.h"
#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupBtnMatrixView.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Setup/SetupTileView.h"
#include "View/Setup/SetupView.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

// Wires the tiles of the setup pages to the objects that own the settings. A page builder adds a
// tile through addTile, then hands it blocks: the OK block writes the user's choice to the model,
// the update block reads the model back into the tile. Pulldown handlers turn the picked item's
// index into a value and ignore a negative index. Changes to the audio hardware stop playback
// first, then read back or check what the engine accepted, since it may refuse a request. Some
// handlers finish with the "settingChanged" notice, so that whatever shows the setting can
// refresh.
constexpr int32_t kLinear = 0, kSquare = 2;
// Passed in place of a track or instrument id so that the stop calls match every voice.
constexpr int32_t kAnyId = -1;
constexpr int kStopAtOnce = 2;
constexpr float kVoiceStopWaitSeconds = 0.2f;
// Indexed by the item of the Sample Rate pulldown, so the order must match its labels "44.1",
// "48", "96". The values are whole numbers that a float holds exactly, which lets the code compare
// rates with ==.
constexpr float kRates[] = {44100, 48000, 96000};
// Shared by both directions of the Polyphony tile: item to voice count and voice count to item.
// The labels in buildAudioPage must follow the same order.
constexpr uint16_t kPolyphonies[] = {16, 24, 32, 48, 64, 128};
constexpr uint16_t kFallbackPolyphony = 48;
constexpr int32_t kDeviceTypesWithFewVoices[] = {20, 27};
// Seconds for 128, 256 and 512 frames at 44.1 kHz, about 2.9, 5.8 and 11.6 ms, in the order of the
// Hardware Latency items.
constexpr float kBufferDurations[] = {128.0f / 44100, 256.0f / 44100, 512.0f / 44100};
// Each limit is 90% of a duration above: 0.9 * 512 / 44100 and 0.9 * 256 / 44100. The margin keeps
// the item right when the same frame count runs at 48 kHz: 512 / 48000 is 10.67 ms, still above
// 10.45 ms, so it reads as Medium.
constexpr float kMediumLatencyFrom = 0.010448979f, kLowLatencyFrom = 0.0052244896f;
// Buttons 0 to 11 of the output popup are stereo pairs; the ALL button takes the next index, 12,
// so the popup needs kOutputPairs + 1 buttons.
constexpr uint16_t kOutputPairs = 12, kAllOutputsButton = kOutputPairs, kOutputColumns = 3;
constexpr int32_t kButtonPressed = 1, kButtonInert = 2;

// The tile's checkbox takes an integer state, not a bool.
int32_t checked(bool on) {
    return on ? 1 : 0;
}

// Tells observers that a setting changed. Call it after the new value is stored, because those who
// react read the value from the model.
void announce() {
    platform::post("settingChanged");
}

/** A checkbox tile that flips a setting anywhere on the tile. */
void makeCheckbox(SetupTileView& tile, std::function<bool()> read, std::function<void(bool)> write) {
    // The tap negates the value read at that moment, not the state drawn in the checkbox, so a
    // setting changed elsewhere still flips correctly. Both closures are copied into the blocks,
    // while the tile is held by reference and must outlive them.
    tile.setHasCheckbox(true);
    tile.setOkBlock([read, write] { write(!read()); });
    tile.setUpdateBlock([&tile, read] { tile.setCheckboxState(checked(read())); });
}

} // namespace

// Page 0 "Project"

void SetupView::buildProjectPage() {
    // Blocks may keep a reference to the tile: pageTiles_ owns each tile through a unique_ptr, so
    // the tile stays at its address when the list grows.
    SetupTileView& rate = addTile(0, 3, platform::L("Sample Rate"));
    rate.setDetail(platform::L("kHz"));
    rate.setPulldownItems(false, {"44.1", "48", "96"});
    rate.setOkBlock([this, &rate] { sampleRatePulldownTouched(rate); });
    rate.setUpdateBlock([this, &rate] {
        const float r = sonnery().engine().sampleRate();
        // A rate that is neither 48000 nor 96000 shows as the first item, "44.1".
        rate.setSelectedPulldownItem(r == 48000 ? 1 : r == 96000 ? 2 : 0);
    });
    SetupTileView& bits = addTile(0, 3, platform::L("Bit Resolution"));
    bits.setPulldownItems(false, {"16", "24"});
    bits.setOkBlock([this, &bits] { bitDepthPulldownTouched(bits); });
    // Only 24 selects the second item; any other bit rate shows as "16". The song is looked up at
    // each refresh, so the tile follows a change of project.
    bits.setUpdateBlock([&bits] { bits.setSelectedPulldownItem(Project::sharedInstance().song().bitRate() == 24 ? 1 : 0); });
}

// Stops the sequencer before the voices, so that it does not start new ones after the player has
// been emptied.
void SetupView::stopAllSound() {
    Sequencer::sharedInstance().setPlaying(false);
    sonnery().player().stopSourcesWithTrackId(kAnyId, kAnyId, kAnyId, kAnyId, kStopAtOnce);
}

// Switches the engine to the picked rate and goes on with the rate it really runs at. Picking the
// current rate returns before any sound is stopped, so it has no side effects.
void SetupView::sampleRatePulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    if (i < 0) return;
    // An index past the table is limited to the last entry, 96000.
    const float wanted = kRates[std::min<size_t>(size_t(i), std::size(kRates) - 1)];
    if (wanted == sonnery().engine().sampleRate()) return;
    // Sound stops before the switch, so no voice is playing while the engine changes its rate.
    stopAllSound();
    sonnery().setSampleRate(wanted);
    // The hardware or another app can overrule the request, so the rate is read back. From here on
    // r, not wanted, is what counts: if 96000 was asked for and 48000 is in force, the message
    // says 48.0 kHz and the conversion targets 48000.
    const float r = sonnery().engine().sampleRate();
    if (r != wanted)
        showMessage(platform::L("Sample rate"),
                    formatText(platform::L("The sample rate was set to %.1f kHz because either the hardware doesn't "
                                           "support your initial setting or another app is blocking it.")
                                   .c_str(),
                               double(r) * 0.001),
                    "popup_icon_error", true);
    // Saved after the switch, and also when the engine settled on another rate than the one
    // picked.
    Settings::sharedInstance().saveSettings();
    const Song& song = Project::sharedInstance().song();
    const uint32_t regions = song.getAudioRegionCount();
    // Asks only when at least one audio region has another rate. With 5 regions of which 3 match
    // r, the question appears; with 5 of 5, or with no regions at all, it does not.
    if (regions > 0 && song.getAudioRegionCountWithSamplerate(r) != regions) {
        auto question = std::make_shared<PopupView>(pixwell_);
        question->setTitle(platform::L("Convert audio files?"));
        question->setText(formatText(
            platform::L("It is recommended to convert all of the project's audio files to %.1fkHz for better sound "
                        "quality and playback performance. Conversion can take up to a few minutes.")
                .c_str(),
            double(r) * 0.001));
        question->setHasCancelBtn(true);
        question->setOkButtonText("YES");
        question->setCancelButtonText("NO");
        // The block runs later, when the user agrees, so it holds the rate by value. Without that
        // answer the files keep their rates.
        question->setOkBlock([r] { Project::sharedInstance().convertAudioFilesToSamplerate(r); });
        popups().showPopup(question, true);
    }
    // The notice and the refresh follow even when the request was overruled, so the pulldown
    // returns to the rate in force.
    announce();
    update();
    TrackMediator::midiPanic();
}

void SetupView::bitDepthPulldownTouched(SetupTileView& tile) {
    // Playback stops before the index is checked, so it also stops when no item is selected.
    Sequencer::sharedInstance().setPlaying(false);
    const int16_t i = tile.getSelectedPulldownItem();
    if (i < 0) return;
    // Item 1 means 24 bits, any other item 16.
    Project::sharedInstance().song().setBitRate(i == 1 ? 24 : 16);
}

// Page 1 "Arranger"

void SetupView::buildArrangerPage() {
    Settings& settings = Settings::sharedInstance();
    SetupTileView& background = addTile(1, 2, platform::L("Background Color"));
    background.setPulldownItems(false, {"Bright", "Grey", "Dark"});
    background.setOkBlock([this, &background] { bgColorPulldownTouched(background); });
    // The stored colour number is the item index itself: 0 Bright, 1 Grey, 2 Dark. Reordering the
    // labels would change the meaning of saved settings.
    background.setUpdateBlock([&background, &settings] { background.setSelectedPulldownItem(settings.bgColor()); });
    // Builds a checkbox tile from a getter and setter pair of Settings. The member pointers are
    // copied into the blocks, so they stay valid after this local helper is gone.
    const auto checkbox = [this, &settings](const char* title, bool (Settings::*read)() const,
                                            void (Settings::*write)(bool)) {
        makeCheckbox(addTile(1, 1, platform::L(title)), [&settings, read] { return (settings.*read)(); },
                     [&settings, write](bool v) { (settings.*write)(v); });
    };
    checkbox("Low Waveform Quality", &Settings::lowQualityWaveforms, &Settings::setLowQualityWaveforms);
    checkbox("Arm Selected Track", &Settings::autoArmSelectedTrack, &Settings::setAutoArmSelectedTrack);
    SetupTileView& audiobus = addTile(1, 2, platform::L("Audiobus Panel Position"));
    audiobus.setPulldownItems(true, {"Left", "Bottom", "Right"});
    audiobus.setOkBlock([this, &audiobus] { audiobusPulldownTouched(audiobus); });
    audiobus.setUpdateBlock([&audiobus, &settings] {
        const uint8_t position = settings.audiobusPanelPosition();
        // Stored positions are 0 to 2; anything larger shows as "Bottom".
        audiobus.setSelectedPulldownItem(position < 3 ? position : 1);
    });
    checkbox("Playhead Scrubbing", &Settings::playheadPreview, &Settings::setPlayheadPreview);
    checkbox("Return to Start Position on Stop", &Settings::returnToStartOnStop, &Settings::setReturnToStartOnStop);
    checkbox("Unfreeze Deletes Audio Track", &Settings::unfreezeDelTrack, &Settings::setUnfreezeDelTrack);
    // The resolution tile exists only on a high resolution screen. This return ends the builder,
    // so a tile meant for all screens has to be added above it.
    if (!settings.isHiResScreen()) return;
    SetupTileView& hiDpi = addTile(1, 1, platform::L("High Screen Resolution"));
    makeCheckbox(
        hiDpi, [&settings] { return settings.getBoolForKey("highDPI"); },
        [this, &settings](bool v) {
            // The value is stored at once, while the message explains that it is applied only at
            // the next launch. The message comes up on switching off as well as on.
            settings.setBool(v, "highDPI");
            showMessage(platform::L("Restart Required"),
                        platform::L("This setting will take effect after the next restart of Tonaro. Quit it from "
                                    "the multitask switcher, then launch it again from the home screen."),
                        "popup_icon_info", false);
            announce();
        });
}

void SetupView::bgColorPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    // Checks the range before narrowing to uint8_t, where -1 would otherwise turn into 255.
    if (i >= 0 && i < 3) Settings::sharedInstance().setBgColor(uint8_t(i));
}

void SetupView::audiobusPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    if (i >= 0 && i < 3) Settings::sharedInstance().setAudiobusPanelPosition(uint8_t(i));
}

// Page 2 "Audio"

void SetupView::buildAudioPage() {
    // deviceType_ must be set before this page is built, since the list of voices is decided here
    // once and not at a refresh.
    const bool fewVoices = std::find(std::begin(kDeviceTypesWithFewVoices), std::end(kDeviceTypesWithFewVoices),
                                     deviceType_) != std::end(kDeviceTypesWithFewVoices);
    SetupTileView& polyphony = addTile(2, 2, platform::L("Polyphony"));
    std::vector<std::string> voices = {"16", "24", "32", "48"};
    // The large counts are added at the end, so items 0 to 3 mean the same on every device and
    // kPolyphonies serves both lists.
    if (!fewVoices) voices.insert(voices.end(), {"64", "128"});
    polyphony.setPulldownItems(false, voices);
    polyphony.setOkBlock([this, &polyphony] { polyphonyPulldownTouched(polyphony); });
    polyphony.setUpdateBlock([this, &polyphony] {
        const uint16_t p = sonnery().player().polyphony();
        const auto* at = std::find(std::begin(kPolyphonies), std::end(kPolyphonies), p);
        // The position in the table is the item index: 48 voices give 3. A count that is not in
        // the table shows as the first item.
        polyphony.setSelectedPulldownItem(at == std::end(kPolyphonies) ? 0 : uint16_t(at - std::begin(kPolyphonies)));
    });

    SetupTileView& latency = addTile(2, 2, platform::L("Hardware Latency"));
    latency.setDetailFont(gc().fontSmall());
    latency.setPulldownItems(true, {platform::L("Ultra Low"), platform::L("Low"), platform::L("Medium")});
    latency.setOkBlock([this, &latency] { latencyPulldownTouched(latency); });
    latency.setUpdateBlock([this, &latency] {
        const float d = sonnery().engine().getBufferDuration();
        // Tests from the longest duration down, so the first limit reached decides: 11.6 ms gives
        // Medium, 5.8 ms gives Low and 2.9 ms gives Ultra Low.
        latency.setSelectedPulldownItem(d >= kMediumLatencyFrom ? 2 : d >= kLowLatencyFrom ? 1 : 0);
    });

    SetupTileView& background = addTile(2, 1, platform::L("Background Audio"));
    background.setHasCheckbox(true);
    background.setOkBlock([this] { bgAudioBtnTouched(); });
    background.setUpdateBlock(
        [&background] { background.setCheckboxState(checked(AudioController::sharedInstance().backgroundAudio())); });

    SetupTileView& recBuffer = addTile(2, 1, platform::L("Large Recording Buffer"));
    makeCheckbox(
        recBuffer, [this] { return sonnery().recorder().largeRecBuffer(); },
        [this](bool v) {
            sonnery().recorder().setLargeRecBuffer(v);
            announce();
        });

    SetupTileView& airPlay = addTile(2, 1, platform::L("Bluetooth / AirPlay"));
    airPlay.setDetail(platform::L("Bluetooth / AirPlay Output"));
    airPlay.setHasCheckbox(true);
    airPlay.setOkBlock([] {
        // Playback stops before the audio session changes its mode.
        Sequencer::sharedInstance().setPlaying(false);
        AudioController& audio = AudioController::sharedInstance();
        audio.setAudioSessionRecMode(!audio.audioSessionRecMode());
    });
    // The checkbox shows the opposite of the recording mode: it is checked while the session is
    // not in that mode. The OK block flips the mode itself, so the two stay in step.
    airPlay.setUpdateBlock(
        [&airPlay] { airPlay.setCheckboxState(checked(!AudioController::sharedInstance().audioSessionRecMode())); });
    // Kept because the route button, a platform view outside the scene, belongs to this tile.
    airPlayTile_ = &airPlay;

    SetupTileView& gain = addTile(2, 1, platform::L("Input Gain"));
    gain.setSliderRange(0, 1, kLinear, false);
    gain.setOkBlock([this, &gain] {
        sonnery().engine().setInputGain(gain.getSliderValue());
        announce();
    });
    gain.setUpdateBlock([this, &gain] {
        const SNEngine& engine = sonnery().engine();
        // Not every input has an adjustable gain. Without one the slider is disabled and shows 0
        // rather than asking the engine for a value.
        const bool available = engine.isInputGainAvailable();
        gain.setSliderEnabled(available);
        gain.setSliderValue(available ? engine.getInputGain() : 0);
    });

    SetupTileView& device = addTile(2, 1, platform::L("Audio Device"));
    // Display only: the tile has no OK block and hides its checkbox. If several input ports are
    // connected, the last one in the list is named.
    device.setUpdateBlock([this, &device] {
        device.setCheckboxVisible(false);
        const std::vector<std::string> ports = sonnery().engine().getInputPortNames();
        device.setDetail(ports.empty() ? platform::L("No device connected") : ports.back());
    });
}

void SetupView::polyphonyPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    if (i < 0) return;
    // An index beyond the table gives kFallbackPolyphony, 48 voices.
    sonnery().player().setPolyphony(size_t(i) < std::size(kPolyphonies) ? kPolyphonies[i] : kFallbackPolyphony);
    announce();
}

void SetupView::latencyPulldownTouched(SetupTileView& tile) {
    // The cast to unsigned turns -1 into 65535, so one comparison rejects both a missing selection
    // and an index past the three items.
    const uint16_t i = uint16_t(tile.getSelectedPulldownItem());
    if (i > 2) return;
    Sequencer::sharedInstance().setPlaying(false);
    // Voices of every instrument are stopped before the buffer changes; the call is given 0.2 s as
    // its time.
    sonnery().player().stopSourcesWithInstrId(kAnyId, kVoiceStopWaitSeconds);
    SNEngine& engine = sonnery().engine();
    engine.setPreferredBufferDuration(kBufferDurations[i]);
    // Setting the preferred duration is only a request; applying it can fail when another app
    // controls the hardware. The notice goes out in both cases, so the tile can return to the
    // duration in force.
    if (!engine.applyPreferredBufferDuration())
        showMessage(platform::L("Latency not changed"),
                    platform::L("The latency is currently controlled by another app. To change it, quit other audio "
                                "apps or change it in the audio app that you launched first."),
                    "popup_icon_error", false);
    announce();
}

void SetupView::bgAudioBtnTouched() {
    AudioController& audio = AudioController::sharedInstance();
    SNAudioBus* routing = sonnery().audiobus();
    // Refuses only the step from on to off during a connection. Switching background audio on is
    // still possible while connected, and a missing bus object counts as not connected.
    if (routing && routing->isConnected() && audio.backgroundAudio()) {
        showMessage(platform::L("Audiobus active"),
                    platform::L("Background audio cannot be disabled while the connection to Audiobus is "
                                "established. Switch to the Audiobus app and eject Tonaro first."),
                    "popup_icon_warning", true);
        return;
    }
    audio.setBackgroundAudio(!audio.backgroundAudio());
}

// Page 3 "MIDI"

void SetupView::buildMidiPage() {
    SetupTileView& latency = addTile(3, 1, platform::L("Output Latency"));
    // One slider serves two delays: to the right it delays MIDI, to the left it delays audio, in
    // milliseconds.
    latency.setSliderRange(-100, 100, kLinear, true);
    latency.setOkBlock([&latency] {
        const float v = latency.getSliderValue();
        // At most one delay is above zero. A value of 30 sets the MIDI delay to 0.03 s and the
        // audio delay to 0; a value of -20 sets MIDI to 0 and audio to 0.02 s. Both are written
        // each time, so crossing the centre clears the other side.
        MidiIO::sharedInstance().setMidiOutDelay(v > 0 ? v * 0.001f : 0);
        AudioController::sharedInstance().setOutputDelay(v < 0 ? -v * 0.001f : 0);
        announce();
    });
    latency.setUpdateBlock([&latency] {
        const float midi = MidiIO::sharedInstance().midiOutDelay(), audio = AudioController::sharedInstance().outputDelay();
        // Reverses the mapping of the OK block: an audio delay of 0.02 s comes back as -20. If
        // both delays were set, the MIDI delay would be the one shown.
        const float v = midi > 0 ? midi * 1000 : audio > 0 ? audio * -1000 : 0;
        latency.setSliderValue(v);
        latency.setDetail(formatText("%.0f ms", double(v)));
    });
    makeCheckbox(
        addTile(3, 1, platform::L("Send MIDI Clock")), [] { return Sequencer::sharedInstance().midiClockEnabled(); },
        [](bool v) { Sequencer::sharedInstance().setMidiClockEnabled(v); });
    Settings& settings = Settings::sharedInstance();
    makeCheckbox(
        addTile(3, 1, platform::L("MIDI Input Only for Armed Track")),
        [&settings] { return settings.midiInOnlyForArmedTracks(); },
        [&settings](bool v) { settings.setMidiInOnlyForArmedTracks(v); });
    // The platform has no Bluetooth MIDI panels: their tile is left out.
    SetupTileView& coloring = addTile(3, 2, platform::L("Note Coloring"));
    coloring.setPulldownItems(true, {"Track Col.", "Velocity", "Key"});
    coloring.setOkBlock([this, &coloring] { noteColorPulldownTouched(coloring); });
    coloring.setUpdateBlock(
        [&coloring, &settings] { coloring.setSelectedPulldownItem(uint16_t(settings.getNoteColoringStyle())); });
}

void SetupView::noteColorPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    // The item index is stored as the style, and the update block uses the style as the index, so
    // the labels must keep their order.
    if (i >= 0 && i < 3) Settings::sharedInstance().setNoteColoringStyle(i);
}

// Page 4 "Keys / Pads"

void SetupView::buildKeysPage() {
    Keyboard& keyboard = Keyboard::sharedInstance();
    makeCheckbox(
        addTile(4, 1, platform::L("White Keys Touchable Between Black Keys")),
        [&keyboard] { return keyboard.touchBetweenBlackKeys(); },
        [&keyboard](bool v) { keyboard.setTouchBetweenBlackKeys(v); });
    makeCheckbox(
        addTile(4, 1, platform::L("Velocity Sensitive")), [&keyboard] { return keyboard.velocityEnabled(); },
        [&keyboard](bool v) { keyboard.setVelocityEnabled(v); });
    SetupTileView& transpose = addTile(4, 1, platform::L("Transpose"));
    transpose.setSliderRange(-24, 24, kLinear, true);
    transpose.setOkBlock([&transpose, &keyboard] {
        // The slider is continuous, but transposition counts whole semitones. Truncation goes
        // towards zero: 3.9 becomes 3 and -3.9 becomes -3.
        keyboard.setTransposition(int8_t(std::trunc(transpose.getSliderValue())));
        // Keys held during the change are released on the selected MIDI track, if there is one,
        // and on MIDI input and output, so that no note started under the old transposition keeps
        // sounding.
        if (const auto track = Project::sharedInstance().song().selectedMidiTrack()) track->releaseAllKeys();
        MidiIO::sharedInstance().releaseMidiInKeys();
        MidiIO::sharedInstance().releaseMidiOutKeys();
        announce();
    });
    transpose.setUpdateBlock([&transpose, &keyboard] {
        transpose.setSliderValue(keyboard.transposition());
        transpose.setDetail(formatText(platform::L("%i Semitones").c_str(), int(keyboard.transposition())));
    });
}

// Page 5 "Metronome"

void SetupView::buildMetronomePage() {
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    SetupTileView& precount = addTile(5, 2, platform::L("Precount Bars"));
    precount.setPulldownItems(false, {"1", "2", "3", "4"});
    precount.setOkBlock([this, &precount] { precountPulldownTouched(precount); });
    precount.setUpdateBlock([&precount, &metronome] {
        // Items count from 0 but bars from 1, so 3 bars select item 2. The lower limit of 1 keeps
        // a stored 0 from giving a negative index.
        precount.setSelectedPulldownItem(uint16_t(std::max(1, int(metronome.countInBars())) - 1));
    });

    SetupTileView& output = addTile(5, 1, platform::L("Output"));
    output.setDetail(platform::L("Channels"));
    output.setButtonStyle(gc().btnStylePopup());
    output.setOkBlock([this, &output] { metronomeOutputBtnTouched(output); });
    output.setUpdateBlock([this, &output, &metronome] {
        const auto buses = metronome.getBuses();
        // The metronome may have no bus list, or an empty one after its last output was removed in
        // the popup; front() must not be reached then.
        if (!buses || buses->empty()) {
            output.setButtonText("-/-");
            return;
        }
        // Output buses are numbered from 1, and each covers two channels: bus 3 reads "5/6". Only
        // the first bus is named; a "+" stands for further ones, as in "5/6+".
        const int b = sonnery().router().getNumberOfOutputBus(buses->front().get());
        output.setButtonText(formatText("%i/%i%s", 2 * b - 1, 2 * b, buses->size() > 1 ? "+" : ""));
    });

    SetupTileView& volume = addTile(5, 1, platform::L("Volume"));
    volume.setSliderRange(0, 1, kSquare, false);
    volume.setOkBlock([&volume, &metronome] { metronome.setGain(volume.getSliderValue()); });
    volume.setUpdateBlock([&volume, &metronome] {
        volume.setSliderValue(metronome.gain());
        // The square root undoes the square curve of the slider, so the percentage follows the
        // knob's position: a gain of 0.25 reads 50%.
        volume.setDetail(formatText("%.0f%%", 100.0 * std::sqrt(double(metronome.gain()))));
    });

    SetupTileView& pan = addTile(5, 1, platform::L("Pan"));
    pan.setSliderRange(-1, 1, kLinear, true);
    pan.setOkBlock([&pan, &metronome] { metronome.setPan(pan.getSliderValue()); });
    pan.setUpdateBlock([&pan, &metronome] {
        const float p = metronome.pan();
        pan.setSliderValue(p);
        // Pan runs from -1 to 1, and the sign becomes a letter: -0.5 reads "L 50%", 0.5 reads "R
        // 50%".
        pan.setDetail(p == 0   ? platform::L("Center")
                      : p < 0 ? formatText("L %.0f%%", -100.0 * double(p))
                              : formatText("R %.0f%%", 100.0 * double(p)));
    });
}

void SetupView::precountPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    // Item 0 stands for one bar, so the index goes up by one and is held between 1 and 4 bars.
    if (i >= 0) InstrLibrary::sharedInstance().metronome().setCountInBars(uint8_t(std::clamp(i + 1, 1, 4)));
}

// Opens a popup in which the metronome can be sent to several outputs at once. It stays open after
// a tap, and each tap changes the buses immediately, so there is nothing to confirm and no OK or
// Cancel button.
void SetupView::metronomeOutputBtnTouched(SetupTileView& tile) {
    // The button looks pressed as long as the popup is open; the closing blocks set at the end
    // undo this.
    tile.setButtonState(kButtonPressed);
    pixwell_.touchHandler().removeAllTouches();
    auto popup = std::make_shared<PopupBtnMatrixView>(pixwell_);
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(platform::L("Stereo Outputs"));
    popup->setClosesAfterSelection(false);
    popup->setLastButtonSpansColumns(true);
    popup->setButtonSize(gc().getSize(kOutputButtonEntry));
    popup->setButtonCount(kOutputPairs + 1, kOutputColumns);
    for (uint16_t i = 0; i < kOutputPairs; ++i)
        popup->setButton(i, formatText("%u/%u", 2u * i + 1, 2u * i + 2));
    popup->setButton(kAllOutputsButton, "ALL");
    // The tile's origin is relative to its page group, so both origins are added to get a position
    // in the scene. The 5 is the Metronome page and must change with the page order.
    const platform::CGPoint page = pageGroups_[5]->frame().origin, at = tile.rootGroup()->frame().origin;
    const platform::CGPoint shift = gc().getPoint(SetupTileView::kButtonEntry);
    // Takes the popup's width off the tile's shifted right edge, so that the popup extends to the
    // left from there. This needs the popup's final size, which is why it follows the button
    // setup.
    const double x = page.x + at.x + shift.x + tile.rootGroup()->size().width - popup->rootGroup()->size().width;
    // Aims at the middle of the button's height and never goes above the top of the screen.
    const double y = std::max(0.0, page.y + at.y + shift.y + 0.5 * gc().btnStylePopup()->size().height);
    popup->setArrowRight(true);
    popup->setAnchor({x, y});
    SNRouter& router = sonnery().router();
    Metronome& metronome = InstrLibrary::sharedInstance().metronome();
    // Fetches the buses anew on each call, because taps change them while the popup is open. The
    // blocks below copy this helper, since they outlive this method.
    const auto hasBus = [&metronome](const SNBus* bus) {
        const auto buses = metronome.getBuses();
        return buses && std::any_of(buses->begin(), buses->end(), [bus](const auto& b) { return b.get() == bus; });
    };
    popup->setGetBtnStateBlock([&router, hasBus](uint16_t i) -> int32_t {
        const uint16_t n = router.outputBusCount();
        // With fewer than two outputs, ALL would offer no more than the single pair button, so it
        // is inert.
        if (i == kAllOutputsButton) return n < 2 ? kButtonInert : 0;
        // All twelve pairs are always drawn; those beyond the outputs present are inert. With 2
        // buses, buttons 2 to 11 do nothing.
        if (i >= n) return kButtonInert;
        const auto bus = router.getOutputBusNumber(uint8_t(i + 1));
        return bus && hasBus(bus.get()) ? kButtonPressed : 0;
    });
    popup->setBtnTapBlock([&router, &metronome, hasBus](uint16_t i) {
        const uint16_t n = router.outputBusCount();
        if (i == kAllOutputsButton) {
            // ALL only adds: buses already in use are skipped so that none is added twice, and a
            // second tap does not remove them.
            for (uint16_t k = 1; k <= n; ++k)
                if (const auto bus = router.getOutputBusNumber(uint8_t(k)); bus && !hasBus(bus.get())) metronome.addBus(bus);
            return;
        }
        // Must come after the ALL case, whose index 12 would otherwise be rejected here whenever
        // there are 12 outputs or fewer.
        if (i >= n) return;
        const auto bus = router.getOutputBusNumber(uint8_t(i + 1));
        if (!bus) return;
        // A pair button is a toggle. The last bus can be removed too, after which the tile shows
        // "-/-".
        if (hasBus(bus.get()))
            metronome.removeBus(bus);
        else
            metronome.addBus(bus);
    });
    // Used for both ways of closing, so the tile's button is released whichever block the popup
    // calls.
    const auto released = [&tile] { tile.setButtonState(0); };
    popup->setOkBlock(released);
    popup->setCancelBlock(released);
    popups().showPopup(popup, false);
}

// Page 6 "Mixdown / Share"

void SetupView::buildMixdownPage() {
    Settings& settings = Settings::sharedInstance();
    const GuiConstants& L = gc();
    SetupTileView& flac = addTile(6, 3, platform::L("FLAC Compression Level"));
    flac.setPulldownItems(false, {"0", "1", "2", "3", "4", "5", "6", "7", "8"});
    flac.setOkBlock([this, &flac] { flacPulldownTouched(flac); });
    // The compression level is its own item index, 0 to 8.
    flac.setUpdateBlock([&flac, &settings] { flac.setSelectedPulldownItem(settings.compression()); });

    SetupTileView& realtime = addTile(6, 1, platform::L("Real-time Mixdown and Freeze"));
    realtime.setDetailFont(L.fontSmall());
    realtime.setDetail(platform::L("Activate if mixdown or freeze was inaccurate"));
    makeCheckbox(
        realtime, [&settings] { return settings.mixdownRealtime(); },
        [&settings](bool v) {
            settings.setMixdownRealtime(v);
            // Real-time mixdown and compatibility mode exclude each other: switching one on
            // switches the other off. Switching one off leaves the other alone, so both may be
            // off.
            if (v) settings.setMixdownCompatibility(false);
        });

    SetupTileView& m4a = addTile(6, 2, platform::L("M4A Bitrate"));
    m4a.setPulldownItems(false, {"128", "192", "256"});
    m4a.setOkBlock([this, &m4a] { m4aBitratePulldownTouched(m4a); });
    m4a.setUpdateBlock([&m4a, &settings] {
        const uint16_t rate = settings.exportBitrate();
        // A bitrate other than 192 or 256 shows as "128".
        m4a.setSelectedPulldownItem(rate == 256 ? 2 : rate == 192 ? 1 : 0);
    });

    SetupTileView& compatibility = addTile(6, 1, platform::L("Audio Unit Mixdown Compatibility Mode"));
    compatibility.setDetailFont(L.fontSmall());
    compatibility.setLargeDetailLabel(true);
    compatibility.setDetail(platform::L("Activate only if mixdown/freeze of plug-ins failed"));
    makeCheckbox(
        compatibility, [&settings] { return settings.mixdownCompatibility(); },
        [&settings](bool v) {
            settings.setMixdownCompatibility(v);
            // The other half of the exclusion with real-time mixdown; the two blocks must be
            // changed together.
            if (v) settings.setMixdownRealtime(false);
        });

    SetupTileView& wifi = addTile(6, 1, platform::L("WiFi Server"));
    wifi.setDetailFont(L.fontSmall());
    wifi.setHasCheckbox(true);
    wifi.setOkBlock([this] {
        // Goes through wifiServer(), which takes the server on first use.
        WifiServer& server = wifiServer();
        server.setEnabled(!server.enabled());
    });
    wifi.setUpdateBlock([this, &wifi] {
        // Reads server_ directly, so that merely showing the page does not take a server. Until
        // the first switch the pointer is null and the tile counts as off, with an empty detail
        // text.
        const bool on = server_ && server_->enabled();
        wifi.setCheckboxState(checked(on));
        // Browsers need the access code as well as the address.
        wifi.setDetail(on ? formatText("http://%s:%i   %s: %s", server_->localIP().c_str(), int(server_->port()),
                                       platform::L("Code").c_str(), server_->accessCode().c_str())
                          : std::string());
    });

    SetupTileView& freeze = addTile(6, 1, platform::L("Track Freeze Uses Mixdown Settings"));
    freeze.setDetailFont(settings.isHiDpi(L.screenType()) ? L.fontSmall() : L.fontTiny());
    freeze.setDetail(platform::L("Apply mixdown settings to track freeze"));
    freeze.setLargeDetailLabel(true);
    makeCheckbox(
        freeze, [&settings] { return settings.mixdownSettingsForFreeze(); },
        [&settings](bool v) { settings.setMixdownSettingsForFreeze(v); });
    freeze.setButton2Style(L.btnStylePopup());
    freeze.setButton2Text("Settings");
    // The second button has its own block, so it does not flip the checkbox. The setup view is
    // toggled before the mixdown is opened, and the notices keep that order.
    freeze.setOkBlock2([] {
        platform::post("toggleSetup");
        platform::post("openMixdown");
    });
}

void SetupView::flacPulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    // No table is needed, as the index is the level. Only a missing selection is ignored.
    if (i >= 0) Settings::sharedInstance().setCompression(uint16_t(i));
}

void SetupView::m4aBitratePulldownTouched(SetupTileView& tile) {
    const int16_t i = tile.getSelectedPulldownItem();
    // The bitrates are 64 apart: item 0 gives 128, item 1 gives 192 and item 2 gives 256. An index
    // past the list falls back to 128.
    if (i >= 0) Settings::sharedInstance().setExportBitrate(i < 3 ? uint16_t(128 + 64 * i) : 128);
}

} // namespace tonaro
