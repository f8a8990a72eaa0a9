#include "Model/Audio/RecordedTakeConverter.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupProgressView.h"

namespace tonaro {

RecordedTakeConverter::RecordedTakeConverter(AudioFileConverter& converter, const FileManager& files,
                                             PopupController& popups)
    : converter_(converter), files_(files), popups_(popups) {}

bool RecordedTakeConverter::convert(const Path& take, float sampleRate) {
    converter_.resetProgress();
    char text[512];
    std::snprintf(text, sizeof text, "Converting %s to %.1fkHz", take.filename().c_str(),
                  double(sampleRate) / 1000.0);
    auto popup = std::make_shared<PopupProgressView>();
    popup->setTitle("Converting");
    popup->setText(text);
    popup->setIcon("popup_icon_progress");
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setProgressBlock([&converter = converter_] { return converter.progress(); });
    popups_.showPopup(popup, true);
    bool converted = false;
    try {
        converted = convertAndReplace(take, sampleRate);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording: converting %s to %.0f Hz failed: %s\n", take.c_str(),
                     double(sampleRate), e.what());
    }
    popups_.closePopup(popup);
    return converted;
}

bool RecordedTakeConverter::convertAndReplace(const Path& take, float sampleRate) {
    const Path written = converter_.convertFile(take, files_.tempDir() / "converted.wav", sampleRate);
    if (written.empty()) return false;
    // One rename replaces the take, so it is never missing.
    if (FileManager::movePath(written, take, true)) return true;
    std::fprintf(stderr, "recording: moving %s over %s failed\n", written.c_str(), take.c_str());
    FileManager::deletePath(written);
    return false;
}

} // namespace tonaro
