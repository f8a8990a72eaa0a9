/*
 * Sends the file named by path_ to one of several targets, converting or zipping it first where
 * the target asks for that. A touch enters at controlTouched, which hands the matching action to a
 * background run; the action copies the path, prepares the file, passes it to a platform client
 * and reports through popups. Preparation may replace path_ with the zip or converted file, so
 * later reads see the new file. Progress and cancellation live in the shared FileManager and
 * AudioFileConverter, so the popup helpers reset them before a job starts, and the action closes
 * the popup when the job returns.
 */
#include "View/Trovary/ShareView.h"

#include <cmath>
#include <cstdio>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/Project/Project.h"
#include "Model/ViewModels/Settings.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupProgressView.h"
#include "View/Trovary/SharingSettings.h"
#include "platform/AppExchange.h"
#include "platform/AudioFile.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/SharingClient.h"
#include "platform/SystemUI.h"

namespace tonaro {

namespace fs = std::filesystem;

namespace {
// Entries looked up in GuiConstants for sizes and points; the panel, board and icon entries go to
// the base class through Layout.
constexpr uint32_t kSharePanelEntry = 1094, kShareIconEntry = 1095, kShareButtonRowEntry = 1096,
                   kSharePopupBoardEntry = 42, kShareTitleEntry = 44, kShareTextEntry = 45;
constexpr uint32_t kShareTextColor = 0x8D9293;
// Must equal the number of buttons listed in layoutContent, since the row is centred from this
// count.
constexpr int kShareButtonCount = 6;
constexpr uint32_t kShareBitsPerKbit = 1000;

// Drops the folder and the last extension only: "/a/song.v2.wav" gives "song.v2".
std::string stemOf(const std::string& path) {
    return fs::path(path).stem().string();
}
std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}
// The placeholders of localized() are filled with strings here, so the number is rounded to text
// first: 24.7 becomes "25".
std::string wholeMb(float mb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(mb));
    return text;
}
} // namespace

ShareView::ShareView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services)
    : TrovaryPanel(pixwell, parent, z, "Share", "popup_icon_share",
                   Layout{kSharePanelEntry, kSharePopupBoardEntry, 0, kShareIconEntry, true},
                   std::move(services)) {
    textLabel_ = addTextLabel(kShareTextColor, false);
    btnEmail_ = addBottomButton(3, "btn_email_0", "Email");
    btnAudioCopy_ = addBottomButton(3, "btn_audiocopy_0", "AudioCopy");
    btnAudioShare_ = addBottomButton(3, "btn_audioshare_0", "AudioShare");
    btnSoundCloud_ = addBottomButton(3, "btn_soundcloud_0", "SoundCloud");
    btnZip_ = addBottomButton(3, "btn_itunes_0", "ZIP");
    btnMore_ = addBottomButton(3, "btn_more_0", "More");
}

// Returns a copy made under the lock, because background actions may call setPath while another
// thread reads. An action takes this copy once and works on it, so a later change of path_ does
// not alter a job halfway.
std::string ShareView::path() const {
    std::lock_guard guard(pathLock_);
    return path_;
}

void ShareView::setPath(std::string path) {
    std::lock_guard guard(pathLock_);
    path_ = std::move(path);
}

// Layout and states

double ShareView::contentHeight() const {
    return heightOfText(*textLabel_);
}

void ShareView::layoutContent(double w, double /*h*/) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    // Without a small font the label gets height 0 instead of a null dereference.
    const double fontSize = gc.fontSmall() ? gc.fontSmall()->size() : 0;
    // The title's x serves as the margin on both sides: a board 600 wide with the title at 20
    // leaves 560 for the text.
    textLabel_->setSize(
        {gc.getSize(kSharePopupBoardEntry).width - 2 * gc.getPoint(kShareTitleEntry).x, fontSize});
    textLabel_->setPosition(
        {std::rint(w * 0.5), titleLabel()->frame().origin.y + gc.getPoint(kShareTextEntry).y});
    // The first button's width is the step for the whole row, so the buttons need equal widths.
    // With w = 320 and a step of 50, the row starts at (320 - 300) / 2 = 10 and the next button
    // sits at 60.
    const double step = btnEmail_->size().width;
    double x = std::rint((w - kShareButtonCount * step) * 0.5);
    for (PWButton* b : {btnEmail_, btnAudioCopy_, btnAudioShare_, btnSoundCloud_, btnZip_, btnMore_}) {
        b->setPosition({x, gc.getPoint(kShareButtonRowEntry).y});
        x += step;
    }
}

// Derives the button states from the file's type and its folder. Mail and the open-in menu accept
// audio, MIDI, project files and files from the two instrument folders; the other buttons are
// narrower, and the two peer buttons also need their peer to be available.
void ShareView::update() {
    const std::string file = path();
    FileManager& files = FileManager::sharedInstance();
    const int32_t type = FileManager::getTypeOfPath(file);
    const bool audio = !file.empty() && files.isAudioFile(file);
    // The added slash keeps sibling folders apart: "/a/Kits" matches "/a/Kits/x" but not
    // "/a/Kits2/x". The folder may occur anywhere in the path, not just at its start.
    const auto inside = [&](const fs::path& folder) {
        return !file.empty() && file.find(folder.string() + "/") != std::string::npos;
    };
    const bool sampler = inside(files.deruRidarevUserDir()), synth = inside(files.synthelleDir());
    textLabel_->setText(localized("Share \"%@\" to", {nameOf(file)}));
    const auto state = [](bool enabled) { return enabled ? kBtnOff : kBtnDisabled; };
    const bool anyTarget =
        audio || sampler || synth || type == FileManager::kMidi || type == FileManager::kProjectFile;
    btnEmail_->setState(state(anyTarget));
    btnMore_->setState(state(anyTarget));
    btnAudioCopy_->setState(state(audio && platform::CopyPasteClient::shared().peerAvailable()));
    btnAudioShare_->setState(state(audio && platform::AudioShareClient::shared().peerAvailable()));
    btnSoundCloud_->setState(state(audio));
    btnZip_->setState(state(type == FileManager::kProjectFile));
    // Comes last because the new text may have changed contentHeight().
    relayout();
}

// Progress popups

std::shared_ptr<PopupProgressView> ShareView::showProgressPopup(const std::string& title,
                                                                const std::string& text,
                                                                std::function<float()> progress,
                                                                std::function<void()> cancel) {
    auto popup = std::make_shared<PopupProgressView>(pixwell_);
    popup->setTitle(platform::L(title));
    popup->setText(text);
    popup->setIcon("popup_icon_progress");
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(true);
    popup->setCancelBlock(std::move(cancel));
    popup->setProgressBlock(std::move(progress));
    popups().showPopup(popup, true);
    return popup;
}

std::shared_ptr<PopupProgressView> ShareView::showZipProgressPopupForFile(const std::string& path) {
    FileManager& files = FileManager::sharedInstance();
    // The shared FileManager still holds the last job's values; without the reset, a new popup
    // could start at the old progress and an earlier cancel could count against this job. The
    // reset comes before the popup, whose progress block reads these values.
    files.setProgress(0);
    files.setCancelled(false);
    return showProgressPopup(
        "Compressing", localized("Reducing the file size of\n%@", {nameOf(path)}),
        [&files] { return files.progress(); }, [&files] { files.setCancelled(true); });
}

std::shared_ptr<PopupProgressView> ShareView::showConversionProgressPopupForFile(const std::string& path) {
    AudioFileConverter& converter = AudioFileConverter::sharedInstance();
    // Same reset as for zipping, on the converter's own progress and cancel flag. Callers later
    // read cancelled() to tell whether the user stopped this conversion.
    converter.setProgress(0);
    converter.setCancelled(false);
    return showProgressPopup(
        "Converting", localized("Converting audio file\n%@", {nameOf(path)}),
        [&converter] { return converter.progress(); }, [&converter] { converter.setCancelled(true); });
}

// Files to send

std::string ShareView::folderNameOfProject(const std::string& projectFile) {
    // A project is addressed by the folder that holds its file: "/Projects/Song/Take.x" gives
    // "Song", not "Take".
    return fs::path(projectFile).parent_path().filename().string();
}

std::optional<std::string> ShareView::prepareProject(const std::string& file) {
    FileManager& files = FileManager::sharedInstance();
    const std::string folder = folderNameOfProject(file);
    // A project file with neither audio nor such instruments can travel alone. Returning the
    // unchanged path also tells outgoingFile that no zip was made.
    if (!files.areAudioFilesInProject(folder) && !files.areDeruRidarevInstrInProject(file)) return file;
    Project& project = Project::sharedInstance();
    // Applies only when the loaded project has this file name. It has to run before zipProject, so
    // that the cleanup is done when the folder is packed.
    if (project.projectFileName() == nameOf(file)) project.trashUnusedAudioFiles();
    const std::shared_ptr<PopupProgressView> popup = showZipProgressPopupForFile(file);
    const fs::path zip = files.tempDir() / (stemOf(file) + ".zip");
    const bool zipped = files.zipProject(folder, zip);
    popups().closePopup(popup);
    if (!zipped) return std::nullopt;
    // Moves the panel on to the archive; after a failed or cancelled zip, path_ still names the
    // project.
    setPath(zip.string());
    return zip.string();
}

std::string ShareView::mimeTypeOf(int32_t fileType) {
    switch (fileType) {
    case FileManager::kWav:
        return "audio/wav";
    case FileManager::kMidi:
        return "audio/midi";
    case FileManager::kM4a:
        return "audio/aac";
    case FileManager::kMp3:
        return "audio/mpeg";
    case FileManager::kOgg:
        return "audio/ogg";
    case FileManager::kFlac:
        return "audio/flac";
    case FileManager::kZip:
        return "application/zip";
    default:
        return "application/octet-stream";
    }
}

// Other file types return false without a message, so a caller that wants feedback must check the
// type beforehand. A WAV that cannot be opened gets the same message as one with zero data bytes.
bool ShareView::checkWavFileValidity(const std::string& file) {
    if (FileManager::getTypeOfPath(file) != FileManager::kWav) return false;
    platform::OSStatus status = 0;
    const std::unique_ptr<platform::AudioFile> sound = platform::AudioFile::open(file, status);
    if (sound && sound->dataByteCount() > 0) return true;
    showMessage("Audio file error", localized("The file \"%@\" has no data.", {nameOf(file)}),
                "popup_icon_error", false);
    return false;
}

// Mail

std::optional<std::string> ShareView::outgoingFile(bool copyBareProject) {
    const std::string file = path();
    if (file.empty()) return std::nullopt;
    if (FileManager::getTypeOfPath(file) != FileManager::kProjectFile) return file;
    const std::optional<std::string> prepared = prepareProject(file);
    // A path that differs from the input is already a zip in the temporary folder, so only an
    // unzipped project goes on to be copied.
    if (!prepared || *prepared != file || !copyBareProject) return prepared;
    const fs::path copy = FileManager::sharedInstance().tempDir() / nameOf(file);
    // A failed copy is not fatal: the original project file is sent and path_ stays as it was.
    if (!FileManager::copyPath(file, copy, true)) return file;
    setPath(copy.string());
    return copy.string();
}

void ShareView::emailBtnTouched() {
    std::optional<std::string> outgoing = outgoingFile(false);
    if (!outgoing) return;
    std::string file = *outgoing;
    FileManager& files = FileManager::sharedInstance();
    // A zip is not packed a second time, which covers projects that outgoingFile has just
    // compressed. A 30 MB WAV enters this branch; a 30 MB zip goes straight to the size check
    // below.
    if (FileManager::getPathSizeMb(file) > kEmailLimitMb &&
        FileManager::getTypeOfPath(file) != FileManager::kZip) {
        const std::shared_ptr<PopupProgressView> popup = showZipProgressPopupForFile(file);
        const fs::path zip = files.tempDir() / (stemOf(file) + ".zip");
        // If zipping fails or is cancelled, file keeps the large original, and the size check
        // below then refuses it.
        if (files.zipFile(file, zip, true, false) == FileManager::kZipOK) {
            file = zip.string();
            setPath(file);
        }
        popups().closePopup(popup);
    }
    // Measured again because file may now be the zip: 30 MB packed to 18 MB passes, while 30 MB
    // packed to 25 MB stops here. Exactly 20 MB is still allowed.
    if (const float mb = FileManager::getPathSizeMb(file); mb > kEmailLimitMb) {
        showMessage("Email size exceeded",
                    localized("Files larger than %.0f MB cannot be sent by email.\n%@ is %.0f MB.",
                              {wholeMb(kEmailLimitMb), nameOf(file), wholeMb(mb)}),
                    "popup_icon_error", true);
        return;
    }
    platform::MailComposer& mail = platform::MailComposer::shared();
    if (!mail.canSendMail()) {
        showMessage("Email not available", platform::L("Add an email account in the Settings or Mail app."),
                    "popup_icon_error", true);
        return;
    }
    platform::MailMessage message;
    message.subject = platform::L("Tonaro") + ": " + nameOf(file);
    message.body = platform::L("This file was sent with Tonaro.");
    message.attachment = file;
    message.attachmentName = nameOf(file);
    message.mimeType = mimeTypeOf(FileManager::getTypeOfPath(file));
    // Runs when the composer reports back, possibly after this method has returned. It dismisses
    // the composer and hides the panel before it shows an error. If present() returns false, the
    // panel stays open.
    const bool shown = mail.present(message, [this](std::optional<std::string> error) {
        platform::MailComposer::shared().dismiss();
        setVisible(false);
        if (error)
            showMessage("Error", localized("The email could not be sent because:\n%@", {*error}),
                        "popup_icon_error", false);
    });
    if (shown) setVisible(false);
}

// Sharing service

void ShareView::soundCloudBtnTouched() {
    // A WAV must hold data and then prompts the question whether to convert; other types upload at
    // once. Both answers capture the path by value, so they use the file shown at the touch even
    // if path_ changes while the question is open.
    const std::string file = path();
    if (FileManager::getTypeOfPath(file) != FileManager::kWav) {
        soundCloudUpload(file);
        return;
    }
    if (!checkWavFileValidity(file)) return;
    auto question = std::make_shared<PopupView>(pixwell_);
    question->setHasCancelBtn(true);
    question->setTitle(platform::L("Convert before upload?"));
    question->setText(
        localized("Do you want to convert\n%@\nto a smaller compressed audio file?\nThis would reduce the "
                  "amount of data to be uploaded.",
                  {nameOf(file)}));
    question->setIcon("popup_icon_warning");
    // The answers run on the main thread; the conversion and the upload go on in the background.
    question->setOkBlock(
        [this, file] { platform::DispatchQueue::global().async([this, file] { convertAndUpload(file); }); });
    question->setCancelBlock(
        [this, file] { platform::DispatchQueue::global().async([this, file] { soundCloudUpload(file); }); });
    popups().showPopup(question, true);
}

void ShareView::convertAndUpload(const std::string& wav) {
    // The M4A is written beside the WAV and never over an existing file: if "take.m4a" is there,
    // the next duplicate path is used.
    fs::path target = fs::path(wav).replace_extension("m4a");
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    const std::shared_ptr<PopupProgressView> popup = showConversionProgressPopupForFile(wav);
    AudioFileConverter& converter = AudioFileConverter::sharedInstance();
    try {
        // The setting is multiplied by 1000 for the converter, so 128 becomes 128000.
        converter.convertWavToAAC(wav, target,
                                  uint32_t(Settings::sharedInstance().exportBitrate()) * kShareBitsPerKbit);
    } catch (const std::exception& e) {
        popups().closePopup(popup);
        showMessage("Error", e.what(), "popup_icon_error", true);
        return;
    }
    popups().closePopup(popup);
    // A cancelled conversion can also return without throwing, so the flag decides whether the
    // upload goes ahead.
    if (!converter.cancelled()) soundCloudUpload(target.string());
}

void ShareView::soundCloudUpload(const std::string& file) {
    std::error_code ec;
    // An empty path or a vanished file ends the upload silently with the panel still open. The
    // error_code overload keeps a file system error from throwing.
    if (file.empty() || !fs::exists(file, ec)) return;
    platform::SharingClient& client = platform::SharingClient::shared();
    // Uploads may start from several threads; call_once lets one of them do the setup while the
    // others wait. The flag is set last, so sharingClientConfigured() is true only after both
    // calls have returned.
    std::call_once(sharingSetup_, [&] {
        client.setEndpoints(sharing::endpoints());
        client.configure(sharing::clientId(), sharing::kRedirectUrl);
        sharingConfigured_.store(true);
    });
    const bool started =
        client.share(file, stemOf(file), [this, name = nameOf(file)](bool uploaded, std::string error) {
            if (!uploaded)
                showMessage("Error", localized("%@ could not be uploaded:\n%@", {name, error}),
                            "popup_icon_error", true);
        });
    if (!started)
        showMessage("Error", platform::L("The sharing service is not available in this build."),
                    "popup_icon_error", true);
    setVisible(false);
}

// Copy/paste and audio-sharing peers

void ShareView::audioCopyBtnTouched() {
    std::string file = path();
    AudioFileConverter& converter = AudioFileConverter::sharedInstance();
    // For a file that is not a WAV these stay 0, and the type test below sends it to conversion
    // anyway.
    float rate = 0, bits = 0;
    uint8_t channels = 0;
    if (FileManager::getTypeOfPath(file) == FileManager::kWav)
        converter.getSampleRate(rate, bits, channels, file);
    // Only a WAV at exactly 44100 Hz and 16 bits skips conversion; one at 48000 Hz or 24 bits is
    // converted into the temporary folder first.
    if (FileManager::getTypeOfPath(file) != FileManager::kWav || rate != kCopySampleRate ||
        bits != kCopyBitDepth) {
        const fs::path target = FileManager::sharedInstance().tempDir() / (stemOf(file) + ".wav");
        // Clears a file left under the same name by an earlier conversion before the new one is
        // written.
        FileManager::deletePath(target);
        const std::shared_ptr<PopupProgressView> popup = showConversionProgressPopupForFile(file);
        try {
            converter.convertFile(file, target, kCopySampleRate);
        } catch (const std::exception& e) {
            popups().closePopup(popup);
            // A cancel may surface as an exception, so the message is kept for real failures. Both
            // cases close the panel and leave path_ unchanged.
            if (!converter.cancelled()) showMessage("Error", e.what(), "popup_icon_error", true);
            setVisible(false);
            return;
        }
        popups().closePopup(popup);
        if (converter.cancelled()) {
            setVisible(false);
            return;
        }
        file = target.string();
        setPath(file);
    }
    if (!checkWavFileValidity(file)) return;
    // Drops the touches still being tracked before the copy screen takes over.
    pixwell_.touchHandler().removeAllTouches();
    platform::CopyPasteClient::shared().presentCopyScreen(file, true);
    setVisible(false);
}

void ShareView::audioShareBtnTouched() {
    const std::string file = path();
    platform::AudioShareClient::shared().addSound(file, stemOf(file));
}

// Zip into "Shared Projects"

void ShareView::zipBtnTouched() {
    const std::string file = path();
    if (FileManager::getTypeOfPath(file) != FileManager::kProjectFile) return;
    FileManager& files = FileManager::sharedInstance();
    const fs::path folder = files.documentsDir() / kSharedProjectsFolder;
    files.createDir(folder);
    fs::path target = folder / (stemOf(file) + ".zip");
    // An earlier archive of the same project is kept; the new one gets the next duplicate name.
    // The success message shows the name actually used.
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    const std::shared_ptr<PopupProgressView> popup = showZipProgressPopupForFile(file);
    Project& project = Project::sharedInstance();
    if (project.projectFileName() == nameOf(file)) project.trashUnusedAudioFiles();
    const bool zipped = files.zipProject(folderNameOfProject(file), target);
    popups().closePopup(popup);
    if (zipped) {
        showMessage("Project Shared",
                    localized("%@\nwas saved into the \"%@\" folder\nto be accessed by iTunes File Sharing.",
                              {target.filename().string(), kSharedProjectsFolder}),
                    "popup_icon_info", true);
    } else if (!files.cancelled()) {
        showMessage("Error", localized("The project could not be compressed:\n%@", {nameOf(file)}),
                    "popup_icon_error", true);
    }
    setVisible(false);
}

// Open-in menu

void ShareView::moreBtnTouched() {
    const std::optional<std::string> file = outgoingFile(true);
    if (!file) return;
    const platform::CGRect more = btnMore_->getAbsoluteFrame();
    // The menu is anchored to a point, the middle of the button's top edge: a button at x = 100
    // and 40 wide gives 120, with an empty size. The panel hides when the menu calls back, not as
    // soon as it is presented.
    const platform::CGRect anchor =
        PWView::convertPixwellToUIRect({{more.origin.x + more.size.width * 0.5, more.origin.y}, {0, 0}});
    platform::OpenInMenu::shared().present(*file, anchor, [this] { setVisible(false); });
}

// Touches

bool ShareView::controlTouched(const PWTouch& touch) {
    const std::pair<PWButton*, void (ShareView::*)()> actions[] = {
        {btnEmail_, &ShareView::emailBtnTouched},
        {btnAudioCopy_, &ShareView::audioCopyBtnTouched},
        {btnAudioShare_, &ShareView::audioShareBtnTouched},
        {btnSoundCloud_, &ShareView::soundCloudBtnTouched},
        {btnZip_, &ShareView::zipBtnTouched},
        {btnMore_, &ShareView::moreBtnTouched},
    };
    for (const auto& [button, action] : actions) {
        if (!isHit(button, touch)) continue;
        // The member pointer is copied into the task because the table is local and gone by the
        // time the task may run. Returning true marks the touch as used; a touch that hits none of
        // the buttons returns false.
        runInBackground([this, action = action] { (this->*action)(); });
        return true;
    }
    return false;
}

} // namespace tonaro
