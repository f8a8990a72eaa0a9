#pragma once

#include <filesystem>

namespace tonaro {

class AudioFileConverter;
class FileManager;
class PopupPresenter;

/** Brings a take recorded at an earlier device rate to the engine's rate, in place, while a
    "Converting" progress popup is shown. A failed conversion leaves the take as recorded. */
class RecordedTakeConverter final {
public:
    using Path = std::filesystem::path;

    RecordedTakeConverter(AudioFileConverter& converter, const FileManager& files, PopupPresenter& popups);

    /** Converts synchronously through "converted.wav" of the temporary folder, which then
        replaces the take; false when that failed (the take is kept). The popup is closed
        in every case. */
    bool convert(const Path& take, float sampleRate);

private:
    /** Throws the converter's exceptions. */
    bool convertAndReplace(const Path& take, float sampleRate);

    AudioFileConverter& converter_;
    const FileManager& files_;
    PopupPresenter& popups_;
};

} // namespace tonaro
