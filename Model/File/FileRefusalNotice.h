#pragma once

#include <string>

namespace tonaro {

/** Tells the user that a file was refused: an error popup with the given text, besides
    the log line its caller writes. */
class FileRefusalNotice final {
public:
    /** Shows the popup titled "Error" with an OK button. Any thread. */
    static void show(const std::string& text);
    /** The popup for a file that could not be read: "<name>\ncould not be loaded, probably because it is damaged." */
    static void showDamaged(const std::string& fileName);

    /** Why an import of the named file failed, in the user's words, and what to do. */
    enum class ImportFault { NotAudio, NoAudioFrames, NotMidi };
    static std::string importFaultText(const std::string& fileName, ImportFault fault);
    static void showImportFault(const std::string& fileName, ImportFault fault);
};

} // namespace tonaro
