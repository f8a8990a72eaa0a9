#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "View/Trovary/TrovaryPanel.h"
#include "platform/SystemUI.h"

namespace tonaro {

/** The media browser's import panel: documents from the document picker are moved into
    the Documents folder and sorted; sounds pasted by the copy/paste peer and songs of the
    music library land in the audio folder's "User" folder; the audio-sharing peer is asked
    to send one. Sources without a peer are inactive. Pickers answer on any thread. */
class ImportView final : public TrovaryPanel {
public:
    /** The document types offered to the picker, in order. */
    static std::vector<std::string> documentTypes();
    static constexpr const char* kUserFolder = "User";
    static constexpr const char* kDefaultSongTitle = "iPod Library Song";

    ImportView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services = {});

    /** The sources' states: inactive while the platform has no such peer. */
    void update() override;

    std::string path() const;
    void setPath(std::string path);
    bool iPodLibraryOpen() const { return iPodLibraryOpen_.load(); }

    void filesBtnTouched();
    void audioPasteBtnTouched();
    void audioShareBtnTouched();
    void iPodLibraryBtnTouched();

    /** Document picker answers: moved into Documents without replacing anything, then sorted once. */
    void documentsPicked(const std::vector<std::filesystem::path>& urls);
    void documentPickerWasCancelled();
    /** Music library answers; picks while the picker is not open are ignored. */
    void mediaItemsPicked(const std::vector<platform::MediaItem>& items);
    void mediaPickerDidCancel() { closeMediaPicker(); }
    void closeMediaPicker();
    /** "Artist - Title", cleaned for a file name. */
    static std::string exportNameOf(const platform::MediaItem& item);
    void exportAssetAtUrl(const std::string& assetUrl, const std::string& exportName);
    /** Where a picked document goes in Documents; none for a name the app's folders use. */
    static std::optional<std::filesystem::path> documentTarget(const std::filesystem::path& picked);

    PWButton* btnFiles() const { return btnFiles_; }
    PWButton* btnAudioPaste() const { return btnAudioPaste_; }
    PWButton* btnAudioShare() const { return btnAudioShare_; }
    PWButton* btnIpodLibrary() const { return btnIpodLibrary_; }

protected:
    void layoutContent(double w, double h) override;
    bool controlTouched(const PWTouch& touch) override;

private:
    std::filesystem::path userAudioFolder() const;
    void showUnsupportedFormat(const std::string& extension);

    std::atomic<bool> iPodLibraryOpen_{false};
    std::atomic<bool> documentPickerOpen_{false};
    std::atomic<bool> renderingPaused_{false}; // the picker stopped the rendering
    mutable std::mutex pathLock_;
    std::string path_; // guarded by pathLock_
    PWButton *btnFiles_ = nullptr, *btnAudioPaste_ = nullptr, *btnAudioShare_ = nullptr,
             *btnIpodLibrary_ = nullptr; // owned by the board
};

} // namespace tonaro
