#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tonaro {

class PWNode;
class PWNodeTemplate;
class Pixwell;

/** The steps that both racks' browsers take on user preset files: the name popups, a typed
    name made a valid file name, a taken name numbered instead of overwritten, renames,
    moves to the trash, the open-in menu from a button and the error popups. The owner
    decides what a preset is written from and what follows. Any thread. */
class PresetBrowserActions final {
public:
    /** Runs after an error popup's OK or a name popup's Cancel. */
    using Back = std::function<void()>;
    using NameEntered = std::function<void(const std::string& text)>;

    static constexpr const char* kPresetExtension = ".tqpreset";
    static constexpr const char* kUserFolder = "User";
    static constexpr const char* kSaveFailedText = "The preset could not be saved. Please try again with another name.";
    static constexpr const char* kRenameFailedText =
        "The preset could not be renamed. Please try again with another name.";
    static constexpr const char* kTrashFailedText =
        "The preset could not be moved to the trash. Please restart Tonaro and try again.";
    static constexpr double kErrorDelaySeconds = 0.2;

    explicit PresetBrowserActions(Pixwell& pixwell) : pixwell_(pixwell) {}

    /** kSaveFailedText, or the reason when the failed write's `error` (errno) says the disk is full. */
    static std::string saveFailedText(int error);
    /** A preset file of the browsers (extension compared without case). */
    static bool isPresetFile(const std::filesystem::path& path);
    /** A preset file in a "User" folder. */
    static bool isUserPresetFile(const std::filesystem::path& path);
    /** `name` with the extension in `userFolder`. */
    static std::filesystem::path userPresetPath(const std::filesystem::path& userFolder, const std::string& name);
    /** Where a preset named by the typed `text` is written: the name made valid, a taken
        name numbered; the folder is created. Empty when nothing remains of the name or
        there is no folder. */
    static std::filesystem::path newPresetPath(const std::filesystem::path& userFolder, const std::string& text);
    /** Moves `file` to the preset named by the typed `text` in `userFolder` (a taken name
        numbered); the final path, empty when the name is empty or the move failed (the
        file stays). */
    static std::filesystem::path renamePresetFile(const std::filesystem::path& file,
                                                  const std::filesystem::path& userFolder, const std::string& text);
    /** Moves `file` into the trash folder under its name (numbered when taken). */
    static bool moveToTrash(const std::filesystem::path& file);

    /** Scrolls a rebuilt list back to the height `y` it had, as far as it can now scroll,
        without animation. */
    static void scrollBack(PWNodeTemplate& list, double y);

    /** A text popup with a cancel button, not in front: the title, an empty text, the field
        holding `fieldText` or else showing `placeholder`. OK passes the typed text. */
    void askForName(const std::string& title, const std::string& placeholder, const std::string& fieldText,
                    NameEntered ok, Back cancel) const;
    /** An error popup titled "Error" with the text (looked up), not in front; `delayed`:
        0.2 s later from a low-priority queue, once a closing popup is gone. OK runs `back`. */
    void showError(const std::string& text, bool delayed, Back back) const;
    /** Presents the open-in menu for `file` from the middle of `button`'s top edge, on the
        main thread (at once when called there); `dismissed` runs when the menu closes. */
    void share(const std::filesystem::path& file, PWNode& button, std::function<void()> dismissed) const;

private:
    Pixwell& pixwell_;
};

} // namespace tonaro
