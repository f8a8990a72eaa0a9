/*
 * Builds the texts for refused files and puts them into an error popup. A pattern first goes
 * through platform::L() with its "%@" still in place, so the text looked up does not depend on the
 * file, and named() then inserts the file name. The damaged-file and import notices both end in
 * show().
 */
#include "Model/File/FileRefusalNotice.h"

#include <memory>

#include "Model/ViewModels/PopupPresenter.h"
#include "platform/Localize.h"

namespace tonaro {

void FileRefusalNotice::show(const std::string& text) {
    PopupContent content;
    content.title = platform::L("Error");
    content.icon = "popup_icon_error";
    content.text = text;
    content.hasOkBtn = true;
    PopupPresenter::shared().showMessage(content, false);
}

namespace {

// Replaces the first "%@" only: "%@ could not be imported" with "a.mid" gives "a.mid could not be
// imported". A pattern without the placeholder comes back unchanged, so a translation that drops
// it still shows.
std::string named(std::string pattern, const std::string& fileName) {
    const size_t placeholder = pattern.find("%@");
    if (placeholder != std::string::npos) pattern.replace(placeholder, 2, fileName);
    return pattern;
}

} // namespace

void FileRefusalNotice::showDamaged(const std::string& fileName) {
    show(named(platform::L("%@\ncould not be loaded, probably because it is damaged."), fileName));
}

std::string FileRefusalNotice::importFaultText(const std::string& fileName, ImportFault fault) {
    switch (fault) {
    case ImportFault::NotAudio:
        return named(
            platform::L("%@ could not be imported: it is not a readable audio file. Choose another file, "
                        "or save it again as WAV, MP3, M4A, FLAC or Ogg Vorbis and import that."),
            fileName);
    case ImportFault::NoAudioFrames:
        return named(
            platform::L("%@ could not be imported: it holds no audio. Choose a file with a recording in "
                        "it."),
            fileName);
    case ImportFault::NotMidi:
        return named(
            platform::L("%@ could not be imported: it is not a readable MIDI file. Choose another file, "
                        "or export it again as a standard MIDI file and import that."),
            fileName);
    }
    // Reached only for a value outside the enumerators; the text is then empty.
    return {};
}

void FileRefusalNotice::showImportFault(const std::string& fileName, ImportFault fault) {
    show(importFaultText(fileName, fault));
}

} // namespace tonaro
