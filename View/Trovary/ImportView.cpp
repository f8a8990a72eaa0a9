/*
 * Brings outside files into the app's folders from four sources: the document picker, the music
 * library, an audio-sharing peer and a copy/paste peer. A touch is routed to one button's handler,
 * which asks its source to open, and the pickers and the paste screen answer later through
 * callbacks. One atomic flag per picker tells whether an answer is still expected, and an answer
 * that finds its flag down is dropped. Picked documents are moved in the background and then
 * sorted in one go, while a library song is exported to a free name under a progress popup.
 */
#include "View/Trovary/ImportView.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "Model/File/FileManager.h"
#include "Model/File/WriteFailureNotice.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Trovary/SharingSettings.h"
#include "platform/AppExchange.h"
#include "platform/FileSystem.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kImportPanelEntry = 1097, kImportButtonEntry = 1098, kImportIconEntry = 1099, kImportPopupBoardEntry = 42;
constexpr const char* kImportAppTypePrefix = "org.tonaro.";
constexpr const char* kImportSongPrompt = "Select a song to import";

// Works byte by byte, so in the default C locale only A to Z change and accented UTF-8 letters
// keep their case. The lambda takes unsigned char because std::tolower is undefined for negative
// values, which such bytes have where char is signed.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

std::vector<std::string> ImportView::documentTypes() {
    const std::string app = kImportAppTypePrefix;
    return {app + "tqp",         "public.midi-audio",   "com.microsoft.waveform-audio", "public.mp3",
            "public.mpeg-4-audio", "org.xiph.ogg-vorbis", "org.xiph.flac",               "com.pkware.zip-archive",
            app + "tqi",         app + "kmxpreset",     app + "tqpreset"};
}

ImportView::ImportView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services)
    : TrovaryPanel(pixwell, parent, z, "Import", "popup_icon_import",
                   Layout{kImportPanelEntry, kImportPopupBoardEntry, 0, kImportIconEntry, true}, std::move(services)) {
    platform::CopyPasteClient::shared().setAffiliateCode(sharing::copyPasteAffiliateCode());
    btnFiles_ = addBottomButton(3, "btn_files_0", "Files");
    btnIpodLibrary_ = addBottomButton(3, "btn_ipodlibrary_0", "iTunes");
    btnAudioShare_ = addBottomButton(3, "btn_audioshare_0", "AudioShare");
    btnAudioPaste_ = addBottomButton(3, "btn_audiopaste_0", "AudioPaste");
    // Has to follow the button creation: update() uses three of the pointers without a null check.
    // The Files button is not touched there, as it depends on no peer.
    update();
}

std::string ImportView::path() const {
    // The copy is made while the lock is held; returning a reference instead would let a caller
    // read the string during a setPath() on another thread.
    std::lock_guard guard(pathLock_);
    return path_;
}

void ImportView::setPath(std::string path) {
    std::lock_guard guard(pathLock_);
    path_ = std::move(path);
}

void ImportView::update() {
    const auto state = [](bool available) { return available ? kBtnOff : kBtnDisabled; };
    btnAudioPaste_->setState(state(platform::CopyPasteClient::shared().peerAvailable()));
    btnAudioShare_->setState(state(platform::AudioShareClient::shared().peerAvailable()));
    btnIpodLibrary_->setState(state(platform::MusicLibrary::shared().available()));
}

void ImportView::layoutContent(double w, double /*h*/) {
    const platform::CGPoint at = GuiConstants::sharedInstance().getPoint(kImportButtonEntry);
    const double step = btnFiles_->size().width;
    // Places the buttons from right to left, Files outermost. With at.x 0, w 400 and a step of 60
    // they land at 340, 280, 220 and 160. The step is the width of the Files button, so the row is
    // even only if all four are equally wide.
    double x = at.x + w - step;
    for (PWButton* b : {btnFiles_, btnIpodLibrary_, btnAudioShare_, btnAudioPaste_}) {
        b->setPosition({x, at.y});
        x -= step;
    }
}

fs::path ImportView::userAudioFolder() const {
    return FileManager::sharedInstance().audioDir() / kUserFolder;
}

// Files

void ImportView::filesBtnTouched() {
    pixwell_.touchHandler().removeAllTouches();
    // Raised before the picker is presented, because an answer may arrive on another thread before
    // present() returns, and documentsPicked() would drop it if the flag were still down.
    documentPickerOpen_.store(true);
    const bool shown = platform::DocumentPicker::shared().present(
        {documentTypes(), true}, [this](std::vector<fs::path> urls) { documentsPicked(urls); },
        [this] { documentPickerWasCancelled(); });
    if (!shown) {
        documentPickerOpen_.store(false);
        showMessage("Import failed", platform::L("No document picker is available."), "popup_icon_error", true);
    }
}

// Only computes the destination and touches no file. Names are compared whole and without regard
// to case: if the audio folder were Documents/Audio, a picked "audio" would be refused but
// "Audio.wav" would pass.
std::optional<fs::path> ImportView::documentTarget(const fs::path& picked) {
    FileManager& files = FileManager::sharedInstance();
    const std::string name = picked.filename().string();
    // An empty name, "." or ".." would make the target Documents itself or its parent instead of
    // an entry inside it.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // A file named like one of the app's own folders would take that folder's place.
    for (const fs::path& folder : {files.audioDir(), files.midiDir(), files.projectDir(), files.mixdownDir(),
                                   files.instrDir(), files.effectDir(), files.trashDir(), files.inboxDir(),
                                   files.synthelleDir(), files.deruRidarevDir()})
        if (folder.parent_path() == files.documentsDir() && lowered(folder.filename().string()) == lowered(name))
            return std::nullopt;
    if (lowered(name) == lowered("Shared Projects")) return std::nullopt;
    return files.documentsDir() / name;
}

void ImportView::documentsPicked(const std::vector<fs::path>& urls) {
    // The exchange reads and lowers the flag in one step, so of two answers that arrive together
    // only one gets through.
    if (!documentPickerOpen_.exchange(false)) return; // the picker was closed already
    // The list is captured by value, since the caller's vector may be gone by the time the
    // background work runs.
    runInBackground([this, urls] {
        bool anyPath = false;
        std::vector<std::pair<std::string, int>> refused; // names and the errno of their copy
        for (const fs::path& url : urls) {
            if (url.empty()) continue;
            anyPath = true;
            std::optional<fs::path> target = documentTarget(url);
            if (!target) {
                // Zero stands for no write error: the name was turned down before a copy was
                // tried.
                refused.emplace_back(url.filename().string(), 0);
                continue;
            }
            // A file of the same name stays: the new one takes a free " (n)" name.
            platform::fs::clearWriteError();
            // The error was cleared just before, so what is read after a failure belongs to this
            // file and not to an earlier one in the loop.
            if (!FileManager::movePathToRenameIfExists(url, *target, true))
                refused.emplace_back(url.filename().string(), platform::fs::lastWriteError());
        }
        // Sorting waits until the whole list is moved. It is skipped only if every entry was
        // empty; refused or failed files do not prevent it.
        if (anyPath) FileManager::sharedInstance().autoSortFilesInDocumentsDir();
        setVisible(false);
        for (const auto& [name, error] : refused)
            showMessage("Import failed",
                        WriteFailureNotice::textUnlessOutOfSpace(localized("%@ could not be imported.", {name}),
                                                                 localized("%@ could not be imported", {name}), error),
                        "popup_icon_error", true);
    });
}

void ImportView::documentPickerWasCancelled() {
    // With the flag down, a pick that still arrives after the cancel is ignored by
    // documentsPicked().
    documentPickerOpen_.store(false);
    runInBackground([this] { setVisible(false); });
}

// Copy/paste and audio-sharing peers

void ImportView::audioPasteBtnTouched() {
    pixwell_.touchHandler().removeAllTouches();
    platform::CopyPasteClient::PasteDelegate delegate;
    // Posts the folder change before the selection, so a listener that reloads on the first
    // already knows the file when the second names it.
    delegate.pasted = [](const fs::path& pasted) {
        platform::post("folderChanged");
        platform::post("selectFile", {{"path", pasted.string()}});
    };
    delegate.closed = [this] { setVisible(false); };
    // The folder is created first because the paste screen is given it as its destination.
    FileManager::sharedInstance().createDir(userAudioFolder());
    platform::CopyPasteClient::shared().presentPasteScreen(userAudioFolder(), true, std::move(delegate));
}

void ImportView::audioShareBtnTouched() {
    platform::AudioShareClient::shared().startImport();
}

// Music library

void ImportView::iPodLibraryBtnTouched() {
    // Remembers whether rendering was running before it is stopped. If it was already stopped for
    // another reason, closeMediaPicker() must not start it.
    renderingPaused_.store(pixwell_.running());
    pixwell_.setRunning(false);
    iPodLibraryOpen_.store(true);
    const bool shown = platform::MusicLibrary::shared().presentPicker(
        {platform::L(kImportSongPrompt), false, false},
        [this](std::vector<platform::MediaItem> items) { mediaItemsPicked(items); }, [this] { mediaPickerDidCancel(); });
    // Without a picker no callback will tidy up, so the flag, the rendering and the panel are
    // reset right here.
    if (!shown) closeMediaPicker();
}

void ImportView::closeMediaPicker() {
    // Runs on cancel, on a pick, after a failed presentation and again when an export ends, so it
    // has to bear repeated calls. The exchange below restarts rendering once per pause; a second
    // call finds false and leaves it alone.
    platform::MusicLibrary::shared().dismissPicker();
    iPodLibraryOpen_.store(false);
    if (renderingPaused_.exchange(false)) pixwell_.setRunning(true);
    setVisible(false);
}

std::string ImportView::exportNameOf(const platform::MediaItem& item) {
    // A missing title, or the literal text "(null)", becomes the default title, and such an artist
    // is left out. Artist "A" with title "B" gives "A - B", title "B" alone gives "B", and neither
    // gives "iPod Library Song".
    std::string title = item.title.value_or("");
    if (title.empty() || title == "(null)") title = kDefaultSongTitle;
    std::string artist = item.artist.value_or("");
    if (artist == "(null)") artist.clear();
    const std::string name = artist + (artist.empty() ? "" : " - ") + title;
    return FileManager::sharedInstance().getValidFileName(name).value_or("");
}

void ImportView::mediaItemsPicked(const std::vector<platform::MediaItem>& items) {
    if (!iPodLibraryOpen_.load()) return;
    // Lowers the open flag, so a second answer stops at the check above. It also resumes rendering
    // before the export popup is shown.
    closeMediaPicker();
    if (items.empty()) return;
    // Only the first item is imported; further ones are dropped.
    const platform::MediaItem& item = items.front();
    if (item.assetUrl.empty()) {
        showMessage("Import failed",
                    platform::L("The song is either not present on this device (only in the cloud) or it's protected by DRM."),
                    "popup_icon_error", true);
        return;
    }
    exportAssetAtUrl(item.assetUrl, exportNameOf(item));
}

void ImportView::showUnsupportedFormat(const std::string& extension) {
    showMessage("Unsupported File format",
                localized("The selected song's file format (%@) is not supported. Only MP3, M4A and WAV files can be "
                          "imported.",
                          {extension}),
                "popup_icon_error", true);
}

void ImportView::exportAssetAtUrl(const std::string& assetUrl, const std::string& exportName) {
    platform::MusicLibrary& library = platform::MusicLibrary::shared();
    const std::string extension = library.fileExtensionOf(assetUrl);
    const std::string lower = lowered(extension);
    if (lower != "mp3" && lower != "m4a" && lower != "wav") {
        // Cuts the leading dot for the message. On an empty extension erase(0, 1) does nothing and
        // does not throw.
        showUnsupportedFormat(fs::path(assetUrl).extension().string().erase(0, 1));
        return;
    }
    FileManager& files = FileManager::sharedInstance();
    files.createDir(userAudioFolder());
    fs::path target = userAudioFolder() / (exportName + "." + lower);
    if (FileManager::pathExists(target)) target = FileManager::getNextDuplicatePathOf(target);
    // Stored only after the duplicate check, so path() gives the name that is really written.
    setPath(target.string());
    // The popup has neither an OK nor a Cancel button, so the export's callback closes it. That
    // callback holds a shared pointer, which keeps the popup alive until then.
    auto progress = std::make_shared<PopupView>(pixwell_);
    progress->setHasOkBtn(false);
    progress->setHasCancelBtn(false);
    progress->setTitle(platform::L("iPod Library Import"));
    progress->setText(localized("Importing %@ into the Trovary...", {target.filename().string()}));
    progress->setIcon("popup_icon_progress");
    popups().showPopup(progress, true);
    library.exportAsset(assetUrl, target, [this, progress, target](bool completed, std::string error) {
        popups().closePopup(progress);
        if (!completed)
            showMessage("Import Error",
                        localized("The following error occurred while importing\n%@:\n%@",
                                  {target.filename().string(), error}),
                        "popup_icon_error", true);
        // Hides the panel after success and failure alike; the folder change below is posted in
        // both cases too.
        closeMediaPicker();
        platform::post("folderChanged");
    });
}

// Touches

bool ImportView::controlTouched(const PWTouch& touch) {
    // The first button hit takes the touch. False tells the caller that none of the four was hit.
    if (isHit(btnAudioPaste_, touch)) {
        audioPasteBtnTouched();
    } else if (isHit(btnAudioShare_, touch)) {
        audioShareBtnTouched();
    } else if (isHit(btnIpodLibrary_, touch)) {
        iPodLibraryBtnTouched();
    } else if (isHit(btnFiles_, touch)) {
        filesBtnTouched();
    } else {
        return false;
    }
    return true;
}

} // namespace tonaro
