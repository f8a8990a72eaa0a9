/*
 * Lets the user export the song as WAV, M4A, FLAC or MIDI and follow the progress. The options are
 * kept in the Mixdown object, while this view holds the chosen format and a progress timer. Touch
 * handlers change a setting and call update(), which shows the panel in one of two states, running
 * or idle. renderAudio() creates the timer before it starts the mixdown, and "mixdownChanged"
 * leads back to update(). A timer found there while nothing runs means that the render has ended,
 * so the panel closes and the file is selected. MIDI takes a shorter path, written directly and
 * without a timer.
 */
#include "View/Trovary/MixdownView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Model/Audio/Mixdown.h"
#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/File/MidiFileIO.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kMixdownPanelEntry = 1086, kMixdownIconEntry = 1087, kMixdownFormatEntry = 1088, kMixdownCheckboxEntries[] = {1089, 1090, 1091, 1092},
                   kMixdownProgressEntry = 1093, kMixdownTitleEntry = 44, kMixdownTextEntry = 45, kMixdownRowEntry = 47;
constexpr uint32_t kMixdownLabelColor = 0xAEB2B4, kMixdownProgressColor = 0x3E797B;
constexpr double kMixdownStartRowFactor = 1.25;
constexpr uint32_t kMixdownChosenColor = 0x5CC8F0, kMixdownOptionColor = 0x9DA7AD;
constexpr float kMixdownDimAlpha = 0.6f;

// Drops only the last extension: "Song.v2.abc" becomes "Song.v2", and a name without a dot stays
// as it is.
std::string withoutExtension(const std::string& name) {
    return fs::path(name).stem().string();
}
} // namespace

MixdownView::MixdownView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services, Peers peers)
    : TrovaryPanel(pixwell, parent, z, "Mixdown", "popup_icon_mixdown",
                   Layout{kMixdownPanelEntry, kMixdownPanelEntry, kMixdownPanelEntry, kMixdownIconEntry, false}, std::move(services)),
      peers_(std::move(peers)) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWNodeGroup* board = groupPopup();
    titleLabel()->setColor(PWColor::colorWithHex(kMixdownLabelColor));
    titleLabel()->setTrimming(false);
    textLabel_ = addTextLabel(kMixdownLabelColor, true);
    const auto wide = [&](const char* text) {
        PWButton* b = board->addButtonAtZ(2, gc.btnStylePopupExtraWide(), std::string());
        b->setAlignment(1);
        b->setText(platform::L(text));
        return b;
    };
    btnStart_ = wide("Start Mixdown");
    btnCancel_ = wide("Cancel");
    // Start and Cancel are laid out at the same point, so only one of them may be visible at a
    // time. update() swaps them.
    btnCancel_->setVisible(false);
    btnWav_ = addBottomButton(2, "btn_wav_0", "WAV");
    btnAac_ = addBottomButton(2, "btn_m4a_0", "M4A");
    btnFlac_ = addBottomButton(2, "btn_flac_0", "FLAC");
    btnMidi_ = addBottomButton(2, "btn_midi_0", "MIDI");
    // The chosen format lights up; the others stay dim.
    for (PWButton* b : formatButtons()) {
        b->setIconColors({PWColor::white(kMixdownDimAlpha), PWColor::colorWithHex(kMixdownChosenColor),
                          PWColor::white(kMixdownDimAlpha * 0.5f)});
        b->setLabelColors({PWColor::colorWithHex(kMixdownOptionColor), PWColor::colorWithHex(kMixdownChosenColor),
                           PWColor::colorWithHex(kMixdownOptionColor, 0.5f)});
    }
    btnWav_->setState(kBtnOn);
    const auto checkbox = [&](const char* text) {
        PWButton* b = board->addButtonAtZ(2, gc.btnStyleCheckbox(), std::string());
        b->setAlignment(0);
        b->setFont(gc.fontSmall());
        b->setText(platform::L(text));
        return b;
    };
    checkboxLocators_ = checkbox("Mixdown between locators");
    checkboxTail_ = checkbox("Include effect tail");
    checkboxTracks_ = checkbox("Create separate files for tracks");
    checkboxNormalize_ = checkbox("Normalize");
    progressBg_ = board->addNodeAtZ(2, std::string("slider_horizontal_bg_1"));
    progressBg_->setAlignment(1);
    progressBg_->setVisible(false);
    progressBar_ = board->addNodeWithBlankTextureAtZ(3);
    progressBar_->setAlignment(0);
    progressBar_->setColor(PWColor::colorWithHex(kMixdownProgressColor));
    progressBar_->setVisible(false);
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // The handlers hold a plain this, so the registrations must not outlive the view; the
    // destructor clears them. They run on the main queue, where the progress timer fires as well.
    observers_.push_back(
        center.observeOnMain("mixdownChanged", nullptr, [this](const platform::Notification&) { update(); }));
    observers_.push_back(center.observeOnMain("mixdownError", nullptr,
                                              [this](const platform::Notification&) { showErrorPopup(); }));
    // The panel is made at the app's start.
    mixdown().tellUnfinishedMixdown();
}

MixdownView::~MixdownView() {
    // The observers go first, so that no new notification is delivered to a view whose timer is
    // already being taken down. The timer's block holds a plain this as well and must be cancelled
    // before the members vanish.
    observers_.clear();
    stopTimer();
}

Mixdown& MixdownView::mixdown() const {
    // An instance handed in at construction takes precedence over the shared one. Code in this
    // class should go through this accessor, and through project() likewise, or it could talk to a
    // different object than the rest of the view.
    return peers_.mixdown ? *peers_.mixdown : Mixdown::sharedInstance();
}

Project& MixdownView::project() const {
    return peers_.project ? *peers_.project : Project::sharedInstance();
}

std::string MixdownView::projectName() const {
    return withoutExtension(project().projectFileName());
}

std::vector<PWButton*> MixdownView::formatButtons() const {
    // The order matters twice: layoutContent() places the buttons in it from left to right, and
    // selectFormat() pairs it by index with its own list of formats.
    return {btnWav_, btnAac_, btnFlac_, btnMidi_};
}

std::vector<PWButton*> MixdownView::checkboxes() const {
    // Shares its order with the layout entries in layoutContent() and with the option values in
    // update(). A new checkbox needs an entry at the same index in both, or the loops there read
    // past the end of those arrays.
    return {checkboxLocators_, checkboxTail_, checkboxTracks_, checkboxNormalize_};
}

// Layout

double MixdownView::contentHeight() const {
    return heightOfText(*textLabel_);
}

void MixdownView::layoutContent(double w, double /*h*/) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double inset = gc.getPoint(kMixdownTitleEntry).x;
    const double fontSize = gc.fontSmall() ? gc.fontSmall()->size() : 0;
    // Leaves twice the title's inset free on each side and room for two lines: with w 400 and an
    // inset of 10 the text is 360 wide. Without a font the height is 0.
    textLabel_->setSize({w - 4 * inset, 2 * fontSize});
    const platform::CGRect title = titleLabel()->frame();
    textLabel_->setPosition({std::rint(w * 0.5), title.origin.y + gc.getPoint(kMixdownTextEntry).y});
    // Start and Cancel sit centred at 1.25 times the row entry's height, so a row value of 40
    // gives 50. std::rint keeps the centre on a whole coordinate when the width is odd.
    const platform::CGPoint start{std::rint(w * 0.5), kMixdownStartRowFactor * gc.getPoint(kMixdownRowEntry).y};
    btnStart_->setPosition(start);
    btnCancel_->setPosition(start);
    platform::CGPoint at = gc.getPoint(kMixdownFormatEntry);
    for (PWButton* b : formatButtons()) {
        b->setPosition(at);
        // Steps by the width of the MIDI button, so the spacing is right only while the four
        // format buttons are equally wide.
        at.x += btnMidi_->size().width;
    }
    const std::vector<PWButton*> boxes = checkboxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        boxes[i]->setPosition(gc.getPoint(kMixdownCheckboxEntries[i]));
        // The option's text runs beside its box.
        if (PWLabel* label = boxes[i]->label())
            label->setSize({gc.getSize(kMixdownCheckboxEntries[0]).width, fontSize});
    }
    progressBg_->setSize(gc.getSize(kMixdownProgressEntry));
    progressBg_->setPosition({std::rint(w * 0.5), gc.getPoint(kMixdownProgressEntry).y});
    // Comes last because the bar takes its size and origin from the background placed just above.
    updateProgressBar();
}

// State

void MixdownView::willShow() {
    // Bitrate and compression are read anew on every showing, so a change in the settings reaches
    // the next mixdown without recreating the panel.
    const Settings& settings = Settings::sharedInstance();
    mixdown().setBitrate(settings.exportBitrate());
    mixdown().setCompression(settings.compression());
}

void MixdownView::update() {
    Mixdown& mixdown = this->mixdown();
    const std::string name = projectName();
    if (mixdown.running()) {
        // Rendering comes first and conversion after it. While converting, anything that is not
        // AAC is reported as FLAC, since those are the two conversions renderAudio() can ask for.
        std::string text = !mixdown.converting()    ? localized("Rendering \"%@\"...", {name})
                           : mixdown.convertToAac() ? localized("Converting \"%@\" to AAC...", {name})
                                                    : localized("Converting \"%@\" to FLAC...", {name});
        // The slowdown note belongs to the render phase only and disappears once the conversion
        // starts.
        if (!mixdown.converting() && Settings::sharedInstance().mixdownRealtime())
            text += platform::L("\n\nReal-time setup option is activated,\nresulting in a slowed process.");
        textLabel_->setText(text);
        for (PWButton* b : formatButtons())
            b->setVisible(false);
        for (PWButton* b : checkboxes())
            b->setVisible(false);
        btnStart_->setVisible(false);
        btnCancel_->setVisible(true);
        progressBg_->setVisible(true);
        progressBar_->setVisible(true);
        updateProgressBar();
        // Leaving here matters: the timer check at the end must be reached only when nothing is
        // running, or it would close the panel in the middle of a render.
        return;
    }
    textLabel_->setText("\"" + name + "\"");
    const bool midi = format() == Format::Midi;
    const bool options[] = {mixdown.rangeEnabled(), mixdown.tailEnabled(), mixdown.separateTracks(),
                            mixdown.normalize()};
    const std::vector<PWButton*> boxes = checkboxes();
    for (size_t i = 0; i < boxes.size(); ++i) {
        // For MIDI all four boxes are disabled whatever their values. The values stay in the
        // Mixdown object, so the ticks come back when an audio format is chosen again.
        boxes[i]->setState(midi ? kBtnDisabled : options[i] ? kBtnOn : kBtnOff);
        boxes[i]->setVisible(true);
    }
    for (PWButton* b : formatButtons())
        b->setVisible(true);
    btnStart_->setVisible(true);
    btnCancel_->setVisible(false);
    progressBg_->setVisible(false);
    progressBar_->setVisible(false);
    bool watched;
    {
        // The lock covers just this read, because stopTimer() further down takes the same lock
        // itself.
        std::lock_guard guard(timerLock_);
        watched = progressUpdateTimer_ != nullptr;
    }
    // Without a timer the call came from something other than a render's end, such as a touched
    // option or a finished MIDI export, so the panel is left open.
    if (!watched) return;
    // The render started here has ended (finished or cancelled): show its file.
    stopTimer();
    setVisible(false);
    platform::post("selectFile", {{"path", mixdown.path()}});
}

// Works only on the values passed in and reads no shared object. Rendering, conversion and
// normalization each count as an equal share, and the result is then scaled down to one track's
// part if the tracks go to separate files.
float MixdownView::progressOf(const ProgressState& s) {
    float p;
    if (s.format == Format::Midi) {
        p = s.midiProgress;
    } else {
        const float span = float(s.rangeEnd - s.rangeStart);
        // From tick 960 to 4800, a cursor at 2880 gives 1920 / 3840 = 0.5. An empty or reversed
        // range would divide by zero or turn negative, so it counts as 0 before its end and as 1
        // from there on.
        const float r = span > 0 ? std::clamp(float(s.cursor - s.rangeStart) / span, 0.0f, 1.0f)
                                 : (s.cursor >= s.rangeEnd ? 1.0f : 0.0f);
        const bool converting = s.convertToAac || s.convertToFlac;
        // Conversion and normalization count only once the render is complete. Until then a
        // reading left over from an earlier run could push the bar ahead.
        const float v = r >= 1 && converting ? std::clamp(s.converterProgress, 0.0f, 1.0f) : 0.0f;
        const float n = r >= 1 && s.normalize ? s.normalizationProgress : 0.0f;
        // With both steps on there are three shares. Rendered and half normalized gives (1 + 0 +
        // 0.5) / 3 = 0.5. Once the conversion has begun, normalization counts as done, so half
        // converted gives (1 + 0.5 + 1) / 3, about 0.83.
        if (converting && s.normalize)
            p = (r + v + (v > 0 ? 1 : n)) / 3;
        else if (converting)
            p = (r + v) * 0.5f;
        else if (s.normalize)
            p = (r + n) * 0.5f;
        else
            p = r;
    }
    if (s.separateTracks && s.trackCount > 0) {
        const float t = float(s.trackCount);
        // Track numbers start at 1: the third of four tracks at half its work gives 2/4 + 0.5/4 =
        // 0.625. A number of 0 makes the first term negative, and the clamp lifts a result below
        // zero back to 0.
        p = std::clamp(float(int(s.processingTrackNumber) - 1) / t + p / t, 0.0f, 1.0f);
    }
    return p;
}

void MixdownView::updateProgressBar() {
    Mixdown& mixdown = this->mixdown();
    Project& project = this->project();
    Song& song = project.song();
    // Gathers one snapshot from the song, the mixdown, the converter and the MIDI writer, then
    // leaves the arithmetic to progressOf(). It runs on each timer tick and also from
    // layoutContent() and update().
    ProgressState state;
    state.format = format();
    state.midiProgress = project.midiFileIO().progress();
    state.cursor = song.cursor();
    state.rangeStart = mixdown.rangeStartTick();
    state.rangeEnd = mixdown.rangeEndTick();
    state.convertToAac = mixdown.convertToAac();
    state.convertToFlac = mixdown.convertToFlac();
    state.normalize = mixdown.normalize();
    state.converterProgress = AudioFileConverter::sharedInstance().progress();
    // Normalization progress is asked for only if the option is on. The track count below follows
    // the same pattern, and its 0 switches off the per-track scaling.
    state.normalizationProgress = state.normalize ? mixdown.getNormalizationProgress() : 0.0f;
    state.separateTracks = mixdown.separateTracks();
    state.processingTrackNumber = mixdown.processingTrackNumber();
    state.trackCount = state.separateTracks ? song.getTrackCount() : 0;
    const platform::CGSize bg = progressBg_->size();
    // The filled part is a fraction of the background's width: 200 wide at 0.25 gives 50. Starting
    // at the background's origin, it grows to the right.
    progressBar_->setSize({bg.width * double(progressOf(state)), bg.height});
    progressBar_->setPosition(progressBg_->frame().origin);
}

// Controls

void MixdownView::selectFormat(Format format) {
    // Stored before update() runs, because update() asks format() whether the checkboxes have to
    // be disabled.
    format_.store(format);
    const Format formats[] = {Format::Wav, Format::Aac, Format::Flac, Format::Midi};
    const std::vector<PWButton*> buttons = formatButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setState(formats[i] == format ? kBtnOn : kBtnOff);
    update();
}

void MixdownView::flacBtnTouched() {
    selectFormat(Format::Flac);
    const uint8_t depth = project().song().bitRate();
    // The popup only informs: FLAC is already selected by now and stays so whether or not the
    // message appears.
    if (depth <= kFlacBitDepth) return;
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setHasCancelBtn(false);
    popup->setTitle(platform::L("FLAC 16bit limitation"));
    popup->setText(localized("This song has a bit depth of %i.\nFLAC mixdown will create a 16bit audio file.",
                             {std::to_string(depth)}));
    popup->setIcon("popup_icon_warning");
    popups().showPopup(popup, false);
}

void MixdownView::locatorsCheckboxTouched() {
    // This and the next three handlers flip the value in the Mixdown object and let update()
    // redraw the box from it, so the tick cannot drift from the setting.
    mixdown().setRangeEnabled(!mixdown().rangeEnabled());
    update();
}

void MixdownView::tailCheckboxTouched() {
    mixdown().setTailEnabled(!mixdown().tailEnabled());
    update();
}

void MixdownView::tracksCheckboxTouched() {
    mixdown().setSeparateTracks(!mixdown().separateTracks());
    update();
}

void MixdownView::normalizeCheckboxTouched() {
    mixdown().setNormalize(!mixdown().normalize());
    update();
}

void MixdownView::startBtnTouched() {
    if (format() == Format::Midi)
        exportMidi();
    else
        renderAudio();
}

void MixdownView::exportMidi() {
    const std::string name = projectName();
    fs::path target = FileManager::sharedInstance().mixdownDir() / (name + ".mid");
    // An existing MIDI file is never overwritten; the export moves on to the next free name.
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    if (project().midiFileIO().writeMidiFile(target, name)) {
        platform::post("folderChanged");
        setVisible(false);
    } else {
        showError(localized("Could not write the file\n%@", {target.filename().string()}));
    }
    // No timer is created for MIDI, so the update() that this triggers neither closes the panel
    // nor selects a file. That is why both are done in this method.
    platform::post("mixdownChanged");
    platform::post("selectFile", {{"path", target.string()}});
}

void MixdownView::renderAudio() {
    // A supplied check replaces both loaders. Otherwise one busy loader is enough to refuse the
    // mixdown.
    const bool loading = peers_.pluginsLoading
                             ? peers_.pluginsLoading()
                             : InterAppAudioLoader::sharedInstance().isLoading() || AudioUnitLoader::sharedInstance().isLoading();
    if (loading) {
        showError(platform::L("A mixdown is not possible while Inter-App Audio apps or Audio Units are loading. Please "
                              "wait until all plug-ins are loaded and try again."));
        return;
    }
    // As the play button: the song is rebuilt meanwhile. The tool bar's undo sets its flag at
    // once and loads the project a moment later.
    if (EditRefusalWhileRebuilding::rebuilding(project())) {
        showProjectLoadingError();
        return;
    }
    Mixdown& mixdown = this->mixdown();
    Song& song = project().song();
    const Format chosen = format();
    // WAV is the fallback, and neither conversion flag is set for it below. MIDI does not get
    // here, as startBtnTouched() sends it to exportMidi().
    const char* extension = chosen == Format::Aac ? "m4a" : chosen == Format::Flac ? "flac" : "wav";
    // An earlier mixdown of the song is kept: the new one takes the next free name.
    fs::path target = FileManager::sharedInstance().mixdownDir() / (projectName() + "." + extension);
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    mixdown.setPath(target.string());
    mixdown.setConvertToAac(chosen == Format::Aac);
    mixdown.setConvertToFlac(chosen == Format::Flac);
    const bool range = mixdown.rangeEnabled();
    // Without the locator option the range is the whole song, from tick 0 to its real length.
    // progressOf() measures the cursor against the same two ticks, so they also decide how the bar
    // moves.
    mixdown.setRangeStartTick(range ? song.markerLeft() : 0);
    mixdown.setRangeEndTick(range ? song.markerRight() : song.getRealLength());
    if (!mixdown.checkDiskSpace()) {
        char mb[32];
        // Formatted here because the placeholder is filled with text: 512.6 free megabytes are
        // shown as "513".
        std::snprintf(mb, sizeof mb, "%.0f", double(FileManager::getAvailableDiskMB()));
        showError(localized("Not enough free disk space (%.0fMB). Free up space by deleting e.g. large media files "
                            "(video, audio) from your device.",
                            {mb}));
        return;
    }
    mixdown.setRealtime(Settings::sharedInstance().mixdownRealtime());
    {
        // Set before the start, whose "mixdownChanged" may come before start() returns.
        std::lock_guard guard(timerLock_);
        // If the timer came after the start, a very short render could end before it existed.
        // update() would then find no timer and leave the panel open, and the timer made
        // afterwards would tick on with nothing to watch.
        progressUpdateTimer_ = platform::DispatchQueue::main().timer(
            platform::Seconds(kProgressSeconds), platform::Seconds(kProgressSeconds), platform::Seconds(0),
            [this] { updateProgressBar(); });
    }
    const Mixdown::StartOutcome outcome = mixdown.start();
    // On success the timer is left alone; update() stops it when the render ends.
    if (outcome == Mixdown::StartOutcome::Started) return; // it may have ended already
    // A refused start must take its timer along. Otherwise the next update() would mistake it for
    // a finished render, close the panel and select a file that was not made.
    stopTimer();
    if (outcome == Mixdown::StartOutcome::ProjectLoading)
        showProjectLoadingError();
    else
        showError(localized("Could not write the file\n%@", {fs::path(mixdown.path()).filename().string()}));
}

void MixdownView::showProjectLoadingError() {
    showError(platform::L("A mixdown cannot start while an undo, a redo or a project load runs. Try again "
                          "once it has ended."));
}

void MixdownView::cancelBtnTouched() {
    // Only asks for the cancel. The panel goes back to its idle state in update(), once the
    // mixdown no longer reports that it is running.
    if (mixdown().running()) mixdown().cancel();
}

void MixdownView::closeBtnTouched() {
    // Cancels first, so closing the panel does not leave a render going on out of sight.
    cancelBtnTouched();
    setVisible(false);
}

void MixdownView::showErrorPopup() {
    showMessage("Error", platform::L("Could not write the file."), "popup_icon_error", true);
}

void MixdownView::showError(const std::string& text) {
    showMessage("Error", text, "popup_icon_error", false);
}

bool MixdownView::isTimerRunning() const {
    std::lock_guard guard(timerLock_);
    return progressUpdateTimer_ != nullptr;
}

void MixdownView::stopTimer() {
    // The pointer is taken out under the lock and cancelled after its release, so the lock is not
    // held during the call into the timer. If two threads get here together only one receives the
    // timer, and a call without a timer does nothing.
    std::shared_ptr<platform::DispatchTimer> timer;
    {
        std::lock_guard guard(timerLock_);
        timer = std::move(progressUpdateTimer_);
        progressUpdateTimer_.reset();
    }
    if (timer) timer->cancel();
}

// Touches

bool MixdownView::closesOnOutsideTouch() const {
    // While a render runs, a stray touch beside the panel must not dismiss it; the Cancel and
    // close buttons are the ways to stop.
    return !mixdown().running();
}

bool MixdownView::controlTouched(const PWTouch& touch) {
    // Pairs each button with its handler. The list is tried in order and the first hit wins, so a
    // new control needs only a row here, plus a place in the test below if it is a checkbox.
    const std::pair<PWButton*, void (MixdownView::*)()> controls[] = {
        {btnCancel_, &MixdownView::cancelBtnTouched},      {btnStart_, &MixdownView::startBtnTouched},
        {btnWav_, &MixdownView::wavBtnTouched},            {btnAac_, &MixdownView::aacBtnTouched},
        {btnMidi_, &MixdownView::midiBtnTouched},          {btnFlac_, &MixdownView::flacBtnTouched},
        {checkboxLocators_, &MixdownView::locatorsCheckboxTouched}, {checkboxTail_, &MixdownView::tailCheckboxTouched},
        {checkboxTracks_, &MixdownView::tracksCheckboxTouched},     {checkboxNormalize_, &MixdownView::normalizeCheckboxTouched},
    };
    for (const auto& [button, action] : controls) {
        const bool isCheckbox = button == checkboxLocators_ || button == checkboxTail_ || button == checkboxTracks_ ||
                                button == checkboxNormalize_;
        if (!isHit(button, touch, isCheckbox)) continue;
        // Start is sent to the background because it checks the disk and may write a whole MIDI
        // file, which would hold up touch handling. The other handlers run at once on the calling
        // thread.
        if (button == btnStart_)
            runInBackground([this] { startBtnTouched(); });
        else
            (this->*action)();
        return true;
    }
    return false;
}

} // namespace tonaro
