#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "View/Trovary/TrovaryPanel.h"

namespace tonaro {

class PopupProgressView;

/** The media browser's share panel: sends one file by mail, to the open-in menu, to the
    sharing service, to the copy/paste or audio-sharing peer, or zips a project into the
    Documents folder's "Shared Projects". Projects with audio or editable sampler
    instruments are zipped before they leave; files over 20 MB are zipped before mail;
    audio is converted where the receiver needs it. Its nodes change on the main thread
    only; actions run on the global queue; the platform's screens take their calls from any
    thread. */
class ShareView final : public TrovaryPanel {
public:
    static constexpr float kEmailLimitMb = 20.0f;
    static constexpr float kCopySampleRate = 44100.0f;
    static constexpr float kCopyBitDepth = 16.0f;
    static constexpr const char* kSharedProjectsFolder = "Shared Projects";

    ShareView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, Services services = {});

    std::string path() const;
    void setPath(std::string path);

    /** The text line and the actions' states for the file. */
    void update() override;

    // The actions, on the caller's thread
    void emailBtnTouched();
    void moreBtnTouched();
    void soundCloudBtnTouched();
    void audioCopyBtnTouched();
    void audioShareBtnTouched();
    void zipBtnTouched();
    void closeBtnTouched() { setVisible(false); }
    /** The upload through the sharing client; the client is set up on the first of the run. */
    void soundCloudUpload(const std::string& path);

    /** A WAV file with audio data; else "Audio file error" for an empty one. */
    bool checkWavFileValidity(const std::string& path);
    /** The attachment type of a file type code. */
    static std::string mimeTypeOf(int32_t fileType);
    bool sharingClientConfigured() const { return sharingConfigured_.load(); }

    PWLabel* textLabel() const { return textLabel_; }
    PWButton* btnEmail() const { return btnEmail_; }
    PWButton* btnAudioCopy() const { return btnAudioCopy_; }
    PWButton* btnAudioShare() const { return btnAudioShare_; }
    PWButton* btnSoundCloud() const { return btnSoundCloud_; }
    PWButton* btnZip() const { return btnZip_; }
    PWButton* btnMore() const { return btnMore_; }

protected:
    double contentHeight() const override;
    void layoutContent(double w, double h) override;
    bool controlTouched(const PWTouch& touch) override;

private:
    /** A project bundle for mail and open-in: the zip when the project holds audio or
        editable sampler instruments, the path itself otherwise; none when zipping failed or
        was cancelled. */
    std::optional<std::string> prepareProject(const std::string& path);
    /** The file that leaves: a project prepared (a bare one copied into the temporary folder
        when asked); none when there is nothing to send. */
    std::optional<std::string> outgoingFile(bool copyBareProject);
    std::shared_ptr<PopupProgressView> showZipProgressPopupForFile(const std::string& path);
    std::shared_ptr<PopupProgressView> showConversionProgressPopupForFile(const std::string& path);
    std::shared_ptr<PopupProgressView> showProgressPopup(const std::string& title, const std::string& text,
                                                         std::function<float()> progress,
                                                         std::function<void()> cancel);
    void convertAndUpload(const std::string& wav);
    static std::string folderNameOfProject(const std::string& projectFile);

    std::atomic<bool> sharingConfigured_{false};
    std::once_flag sharingSetup_;
    mutable std::mutex pathLock_;
    std::string path_;             // guarded by pathLock_
    PWLabel* textLabel_ = nullptr; // nodes owned by their groups
    PWButton *btnEmail_ = nullptr, *btnAudioCopy_ = nullptr, *btnAudioShare_ = nullptr,
             *btnSoundCloud_ = nullptr, *btnZip_ = nullptr, *btnMore_ = nullptr;
};

} // namespace tonaro
