/*
 * Converts a take's file to the given sample rate on the calling thread and swaps the result into
 * the take's place. convert() owns the progress popup and turns an exception into a logged false,
 * while convertAndReplace() works through a temporary file, so the take is untouched until the
 * final move.
 */
#include "Model/Audio/RecordedTakeConverter.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "Model/File/AudioFileConverter.h"
#include "Model/File/FileManager.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Model/ViewModels/ScopedPopup.h"

namespace tonaro {

RecordedTakeConverter::RecordedTakeConverter(AudioFileConverter& converter, const FileManager& files,
                                             PopupPresenter& popups)
    : converter_(converter), files_(files), popups_(popups) {}

bool RecordedTakeConverter::convert(const Path& take, float sampleRate) {
    // Reset before the popup opens, so that its first poll does not show an earlier conversion's
    // progress.
    converter_.resetProgress();
    char text[512];
    std::snprintf(text, sizeof text, "Converting %s to %.1fkHz", take.filename().c_str(),
                  double(sampleRate) / 1000.0);
    PopupContent content;
    content.title = "Converting";
    content.text = text;
    content.icon = "popup_icon_progress";
    const ScopedPopup popup(
        popups_, popups_.showProgress(content, [&converter = converter_] { return converter.progress(); }, true));
    bool converted = false;
    try {
        converted = convertAndReplace(take, sampleRate);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "recording: converting %s to %.0f Hz failed: %s\n", take.c_str(),
                     double(sampleRate), e.what());
    }
    return converted;
}

bool RecordedTakeConverter::convertAndReplace(const Path& take, float sampleRate) {
    const Path written = converter_.convertFile(take, files_.tempDir() / "converted.wav", sampleRate);
    // An empty path counts as a failed conversion; nothing has been moved by then.
    if (written.empty()) return false;
    // One rename replaces the take, so it is never missing.
    if (FileManager::movePath(written, take, true)) return true;
    std::fprintf(stderr, "recording: moving %s over %s failed\n", written.c_str(), take.c_str());
    // The converted copy did not become the take and would otherwise stay behind in the temporary
    // folder.
    FileManager::deletePath(written);
    return false;
}

} // namespace tonaro
