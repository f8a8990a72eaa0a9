// The app's error and warning popups with texts longer than a line of the board: each is shown
// whole, wrapped onto the lines of the board at the text's own size, with nothing cut; and the
// choices its questions offer, each drawn whole on its button.

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Popup/PopupView.h"
#include "platform/Font.h"
#include "platform/TextFit.h"
#include "tests/View/Popup/PopupTestSupport.h"

namespace tonaro {
namespace {

using test::PopupScene;

/** The texts as the app fills them in (names and numbers made up). */
const char* const kPopupTexts[] = {
    "The plug-in\nQuarvi: Eqwell 10 Stereo\nstopped Tonaro the last time it was started and was not loaded. "
    "Choose it again from the list of effects to try it once more.",
    "An error occurred while loading the plug-in\nQuarvi: Eqwell 10 Stereo\nPlease reload the project or "
    "restart Tonaro.",
    "The previous project was not loaded, an empty project was created instead.",
    "The project may sound different because 2 plug-ins could not be found. Quit Tonaro, install the Audio "
    "Units from the App Store and open the original Tonaro project again.",
    "The saved settings of 1 plug-in could not be read: they start with their default settings. The project "
    "keeps the saved ones until you change the plug-in's settings.",
    "Song.zip could not be unpacked because it is damaged. Nothing of it was imported; the file was renamed to "
    "Song (damaged).zip.",
    "Song.zip was not unpacked: its content needs more space than is free on the device. Free some space and "
    "start the app again.",
    "A mixdown is not possible while Inter-App Audio apps or Audio Units are loading. Please wait until all "
    "plug-ins are loaded and try again.",
    "Freeze is not possible while Inter-App Audio apps or Audio Units are loading. Please wait until all "
    "plug-ins are loaded and try again.",
    "Not enough free disk space (12MB). Free up space by deleting e.g. large media files (video, audio) from "
    "your device.",
    "Error: Could not connect to Drum Machine.\nLaunch the app from the home screen, then quit it (double tap "
    "the home button) and try again.",
    "Background audio cannot be disabled while the connection to Audiobus is established. Switch to the "
    "Audiobus app and eject Tonaro first.",
    "It is recommended to convert all of the project's audio files to 48.0kHz for better sound quality and "
    "playback performance. Conversion can take up to a few minutes.",
    "The latency is currently controlled by another app. To change it, quit other audio apps or change it in "
    "the audio app that you launched first.",
    "The sample rate was set to 44.1 kHz because either the hardware doesn't support your initial setting or "
    "another app is blocking it.",
    "This setting will take effect after the next restart of Tonaro. Quit it from the multitask switcher, then "
    "launch it again from the home screen.",
    "The project could not be renamed. Make sure that there is enough free disk space and restart the app.",
    "The snapshot could not be saved. Make sure that there is enough free disk space and restart the app.",
    "The song is either not present on this device (only in the cloud) or it's protected by DRM.",
    "These audio files are missing or cannot be read; their events stay in the song, silent, until the files "
    "are back:\nDrums.wav\nBass Line.wav",
    "This project has been created with a newer app version. To load the project, please update Tonaro to the "
    "most recent version.",
    "The drum pad layout was customized.\nShould the custom layout be kept or should it be replaced with the "
    "default layout?",
    "Edits to this instrument will not be saved.\nIt will be restored to its initial state at the next launch "
    "of the app.",
    "To erase the whole audio event, select it in the arranger and tap the Erase tool button.",
    "This Inter-App Audio instrument cannot be selected because it is already in use.",
    "A mixdown cannot start while an undo, a redo or a project load runs. Try again once it has ended.",
    "A freeze cannot start while an undo, a redo or a project load runs. Try again once it has ended.",
    "The project could not be saved: not enough free disk space. Free up space by deleting e.g. large "
    "media files (video, audio) from your device.",
    "\"Song Mix\" stopped before its end; the unfinished file was removed.",
    "Field Recording.wav could not be imported: it is not a readable audio file. Choose another file, "
    "or save it again as WAV, MP3, M4A, FLAC or Ogg Vorbis and import that.",
    "Field Recording.wav could not be imported: it holds no audio. Choose a file with a recording in it.",
    "Groove.mid could not be imported: it is not a readable MIDI file. Choose another file, or export it "
    "again as a standard MIDI file and import that.",
    "Notes.txt was not imported: Tonaro imports projects, audio files (WAV, MP3, M4A, FLAC, Ogg Vorbis), "
    "MIDI files, instruments, presets and zip archives of them. Choose a file of one of these types.",
    "Notes.wav was not imported: it could not be read or copied into Tonaro's Documents folder. Check "
    "that the file exists and that there is free disk space, then open it again.",
    "The templates, demo songs and presets were not installed: only 16 MB of disk space is free. Free up "
    "space by deleting e.g. large media files (video, audio) and start the app again to install them.",
    "Tonaro cannot write to its folder\n/home/user/.local/share/tonaro\nNothing can be saved: not "
    "projects, recordings or settings. Make the folder writable, or start Tonaro with TONARO_HOME set to "
    "a writable folder.",
};

/** The words of a text, in order. */
std::vector<std::string> words(const std::string& text) {
    // Extraction with >> splits at any whitespace, so a space and a line break count the same:
    // wrapping that turns a space into a break leaves the list unchanged. Several blanks in a row
    // give no empty word.
    std::istringstream in(text);
    std::vector<std::string> all;
    // The loop ends when no further word can be read; an empty text gives an empty list.
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

// The same list taken from wrapped lines, so that it can be compared with the list of the
// unwrapped text.
std::vector<std::string> words(const std::vector<std::string>& lines) {
    std::string text;
    // The break after each line keeps its last word apart from the first of the next: "was not"
    // and "loaded." give was, not, loaded. Joined bare they would give "notloaded.". A word broken
    // over two lines comes out as two words and fails the comparison.
    for (const std::string& line : lines) text += line + "\n";
    return words(text);
}

TEST(PopupTexts, EveryLongErrorAndWarningTextIsShownWholeOnTheLinesOfItsBoard) {
    PopupScene scene;
    // Counts the texts that really need wrapping, for the check at the end: with short texts
    // alone, the loop would pass without testing any wrapping.
    size_t longerThanALine = 0;
    for (const char* text : kPopupTexts) {
        // A new popup for each text, so that no board size or label layout is carried over from
        // the text before. The scene is shared.
        PopupView popup(scene.root());
        popup.setTitle("Error");
        popup.setIcon("popup_icon_error");
        popup.setText(text);
        const PWLabel& label = *popup.textLabel();
        // The label must hold the text unaltered, because the layout below starts from the label's
        // text while the words are compared with the original one.
        ASSERT_EQ(label.getText(), text);
        // The label's own font is the yardstick for the rest of the loop: its point size, its line
        // height and the widths it measures.
        const std::shared_ptr<platform::Font> font = label.font()->systemFont();
        // An ASSERT leaves the whole test, not just this round of the loop, so the pointer is not
        // used when null; the texts after it are then not tried.
        ASSERT_TRUE(font);
        // What the label's texture shows: its text laid out in the label's box.
        const platform::FittedText shown = label.font()->fitString(label.getText(), label.size());
        // The fitted font is dereferenced below for its point size.
        ASSERT_TRUE(shown.font);
        EXPECT_FALSE(shown.cut) << text;
        // Words are compared, not lines, because where the breaks fall is up to the layout; a
        // lost, changed or reordered word still shows.
        EXPECT_EQ(words(shown.lines), words(std::string(text))) << "words lost or changed: " << text;
        // A text could also be made to fit by a smaller font, with nothing cut and no word lost.
        // Comparing the point sizes rules that out.
        EXPECT_DOUBLE_EQ(shown.font->pointSize(), font->pointSize()) << "set smaller: " << text;
        // The board is as tall as the lines: it was laid out for all of them.
        EXPECT_LE(double(shown.lines.size()) * font->lineHeight(), label.textHeight() + 0.5) << text;
        // The pieces given for width 0 are taken as the paragraphs of the text and measured
        // unwrapped. One that is wider than the label must have been wrapped to be shown whole.
        for (const std::string& paragraph : font->wrappedLines(text, 0))
            if (font->widthOfLine(paragraph) > label.size().width) {
                // Counted once per text: the break leaves the loop at the first paragraph that is
                // too wide, so a text with two wide paragraphs still adds 1.
                ++longerThanALine;
                break;
            }
    }
    // At least half of the texts must have needed wrapping: with the 36 in the list, 18 or more.
    // Shortening many of them, or widening the board, can therefore fail here although each text
    // is shown well.
    EXPECT_GE(longerThanALine, std::size(kPopupTexts) / 2) << "texts longer than a line of the board";
}

// Two rectangles overlap when their ranges overlap on both axes. The comparisons are strict, so a
// shared edge is no overlap: with a from x 0 to 10 and b starting at x 10, 10 < 10 is false. Both
// frames must be given in the same coordinates.
bool intersect(const platform::CGRect& a, const platform::CGRect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// Each of the four titles is laid out with each text, since the title, the icon and the text share
// one board and a longer title can take room from the others.
TEST(PopupTexts, TheTitleAndTheTextOfEveryErrorAndWarningStandClearOfItsIcon) {
    PopupScene scene;
    const char* const titles[] = {"Error", "Warning", "Mixdown Stopped",
                                  "Could Not Start The Mixdown Of The Song"};
    for (const char* title : titles)
        for (const char* text : kPopupTexts) {
            PopupView popup(scene.root());
            popup.setTitle(title);
            popup.setIcon("popup_icon_error");
            popup.setText(text);
            const platform::CGRect icon = popup.iconNode()->frame();
            // An icon without a width would let the overlap checks below pass with nothing there
            // to stand clear of.
            ASSERT_GT(icon.size.width, 0);
            const platform::CGRect textFrame = popup.textLabel()->frame();
            // No overlap is asked for, not a gap: text that touches the icon's edge passes.
            EXPECT_FALSE(intersect(textFrame, icon)) << title << ": " << text;
            // Its top lies on the board: the board grew by what the text moved down.
            EXPECT_LE(textFrame.origin.y + textFrame.size.height, popup.bg()->frame().size.height) << text;
            // The title is held against the icon as well, so moving the text down is not enough if
            // a long title runs into the icon.
            EXPECT_FALSE(intersect(popup.titleLabel()->frame(), icon)) << title;
        }
}

TEST(PopupTexts, EveryChoiceOfAQuestionIsDrawnWholeOnItsButton) {
    PopupScene scene;
    // The pairs of choices the app's questions offer, OK's first.
    const std::pair<const char*, const char*> choices[] = {
        {"Discard Edits", "Keep Edits"}, {"Unfreeze", "Keep Frozen"}, {"Empty Trash", "Keep Files"},
        {"Delete", "Keep"},              {"YES", "NO"},
    };
    // The first of a pair goes to the OK button and the second to the cancel button, so "Discard
    // Edits" confirms and "Keep Edits" cancels.
    for (const auto& [ok, cancel] : choices) {
        PopupView popup(scene.root());
        popup.setTitle("Warning");
        popup.setIcon("popup_icon_warning");
        popup.setText("A question.");
        // The cancel button is switched on before the texts are set, so both buttons of the
        // question are there to be measured.
        popup.setHasCancelBtn(true);
        popup.setOkButtonText(ok);
        popup.setCancelButtonText(cancel);
        for (PWButton* button : {popup.btnOk(), popup.btnCancel()}) {
            const PWLabel* label = button->label();
            ASSERT_TRUE(label);
            const float width = label->textWidth();
            // A width of 0 would pass the next check for any button, so a label without measurable
            // glyphs has to fail first.
            EXPECT_GT(width, 0) << label->getText() << ": no glyphs to measure";
            // The limit is the button's full width, with no margin: a label exactly as wide as its
            // button passes.
            EXPECT_LE(width, button->size().width) << label->getText() << " runs past its button";
        }
    }
}

} // namespace
} // namespace tonaro
