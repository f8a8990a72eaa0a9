// The multi-field control: the field layout of a text, typing digits into a field or the whole
// text, stepping fields, moving between them, and the highlight of the selected characters.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/widgets/MFMultiField.h"
#include "quarvilib/gui/widgets/MFSelectionTextWin.h"
#include "quarvilib/gui/widgets/MFStringFormatDefinition.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::StringFormatDefinition;
using qr::X_CMultiField;

namespace {

// Builds a format straight from field lengths, so the tests below do not depend on how a text is
// split.
StringFormatDefinition Lengths(std::vector<long> lengths) {
    StringFormatDefinition format;
    format.SetStringFormatDefinition(std::move(lengths));
    return format;
}

// A field is a run of characters between separators, and an empty run gives no field: "1::2"
// yields two fields, not three, and "::" yields none. A minus sign counts towards its field's
// length, so "-1" has length 2.
TEST(StringFormatDefinitionTest, ATextSplitsIntoFieldsAtItsSeparators) {
    const std::pair<const char*, std::vector<long>> cases[] = {
        {"01:02:03", {2, 2, 2}}, {"1::2", {1, 1}},     {"123", {3}},         {":12:", {2}},
        {"", {}},                {"1+2|3;4.5", {1, 1, 1, 1, 1}}, {"-1:00", {2, 2}}, {"::", {}},
    };
    for (const auto& [text, lengths] : cases)
        EXPECT_EQ(StringFormatDefinition::FromText(text).GetFieldLengths(), lengths) << text;
    // The first argument is the number of fields and the second their common length.
    EXPECT_EQ(StringFormatDefinition(3, 2).GetFieldLengths(), (std::vector<long>{2, 2, 2}));
}

// Boundaries are zero-based character indices and the right one is inclusive. A left boundary is
// the sum of the earlier lengths plus one separator for each earlier field: field 1 starts at 2 +
// 1 = 3.
TEST(StringFormatDefinitionTest, BoundariesAndLengthCountTheSeparators) {
    const StringFormatDefinition time = Lengths({2, 2, 2});
    EXPECT_EQ(time.GetSumOfFieldsLength(), 8);
    // Three fields give 6 characters plus 2 separators, so 8. With no fields the same sum, lengths
    // plus count minus one, comes to -1, which callers must not take for a usable length.
    EXPECT_EQ(Lengths({}).GetSumOfFieldsLength(), -1);
    const std::pair<long, long> bounds[] = {{0, 1}, {3, 4}, {6, 7}};
    for (long k = 0; k < 3; ++k) {
        EXPECT_EQ(time.GetLeftFieldBoundary(k), bounds[k].first) << k;
        EXPECT_EQ(time.GetRightFieldBoundary(k), bounds[k].second) << k;
    }
    EXPECT_EQ(time.GetLeftFieldBoundary(-2), 0);
}

// Positions here count from 1, unlike the zero-based boundaries above. In "12:34" the separator is
// position 3 and belongs to field 0. Positions past the end fall to the last field, while 0 and
// below give -1.
TEST(StringFormatDefinitionTest, APositionBelongsToItsFieldAndASeparatorToTheFieldOnItsLeft) {
    const StringFormatDefinition two = Lengths({2, 2}); // "12:34"
    const std::pair<int, long> cases[] = {{-3, -1}, {0, -1}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1},
                                          {6, 1},   {7, 1},  {100, 1}};
    for (const auto& [position, field] : cases) EXPECT_EQ(two.GetFieldFromCharIndex(position), field) << position;
    EXPECT_EQ(Lengths({}).GetFieldFromCharIndex(1), -1);
}

// The digit count starts at 1 from the right and the result is a zero-based index. In "12:34" the
// third digit from the right is the 2 at index 1, because the colon at index 2 is passed over. A
// count out of range gives 0, which is also the valid answer for the fourth digit.
TEST(StringFormatDefinitionTest, TheDigitCountFromTheRightSkipsSeparators) {
    const StringFormatDefinition two = Lengths({2, 2}); // "12:34"
    const std::pair<int, long> cases[] = {{1, 4}, {2, 3}, {3, 1}, {4, 0}, {5, 0}, {0, 0}, {-1, 0}};
    for (const auto& [digits, index] : cases) EXPECT_EQ(two.GetCharIndexFromDigitCount(digits), index) << digits;
    EXPECT_EQ(Lengths({2, 2, 2}).GetCharIndexFromDigitCount(3), 4);
}

class MFMultiFieldTest : public widgettest::WidgetTest {
protected:
    /** Gain accepts texts beginning with -24..24; Mode refuses those beginning beyond 3. */
    X_CMultiField& field(const char* text, unsigned long param = kGain) {
        // Each call makes a fresh control on its own text window, so no typed digits or selection
        // carry over from an earlier one. The rectangle order is top, left, bottom, right: 20 high
        // and 400 wide.
        qr::ZCParamRegistrationData value = registration(param, {});
        auto* window = new qr::ZCStaticText(container);
        window->SetDrawableRect({0, 0, 20, 400});
        value.SetValueWin(window);
        X_CMultiField& made = make<X_CMultiField>({value}, {0, 0, 20, 400});
        made.SetMinMax(0, 3);
        // The window is taken back from the control because the selection calls need its
        // ZCSelectionTextWin type. A later call to this method redirects window_, so text() and
        // selection() then describe the newest control.
        window_ = made.ValueWindow();
        window_->SetText(text);
        return made;
    }
    std::string text() const {
        qr::ZCFixedString<255> shown;
        window_->GetText(shown);
        return shown.c_str();
    }
    // Sends one key press. Character and code are both set on every call because the event object
    // is shared and would otherwise keep the previous press. Control keys pass a character of 0.
    qr::ZCGUIControl::Buffer* key(X_CMultiField& control, char c, qr::PluginViewManager::ZEKeyCode code = 0) {
        event.SetKeyChar(c);
        event.SetKeyCode(code);
        // Reset before each press, so that a test reads the outcome of the latest key and not of
        // an earlier one.
        handled = false;
        bool changed = false;
        return control.HandleKeyEvent(event, handled, changed);
    }
    // After this, handled reflects the last character typed; a refusal in the middle of the string
    // goes unnoticed.
    void type(X_CMultiField& control, const char* digits) {
        for (const char* c = digits; *c != '\0'; ++c) key(control, *c);
    }
    // Presses at whatever location the shared event holds, so a test that cares about the position
    // has to call at() first.
    void click(X_CMultiField& control, qr::PluginViewManager::ZEClickCount count) {
        event.SetMouseClickCount(count);
        press(control);
    }
    // Both ends count characters from 1 and are inclusive: the middle field of "12:34:56" is {4,
    // 5}. No selection reads as {0, 0}.
    std::pair<long, long> selection() const { return {window_->GetSelectionStart(), window_->GetSelectionEnd()}; }

    // Null until field() has run, so text() and selection() must not be called before it.
    qr::ZCSelectionTextWin* window_ = nullptr;
    bool handled = false;
};

// The double click turns on the edit mode with everything selected. Fields are numbered from 0, so
// the field count itself, here 3, serves as the index for all fields. The rectangle check shows
// that the value window keeps the area of the static text it was made from.
TEST_F(MFMultiFieldTest, ADoubleClickEditsTheWholeTextAndTheValueWindowKeepsItsLook) {
    X_CMultiField& control = field("12:34:56");
    EXPECT_EQ(control.GetDirection(), qr::ZCGUIControl::eVertical);
    EXPECT_FALSE(control.GetControlFlag(qr::ZCBaseControl::DisplayCursor));
    EXPECT_EQ(window_->GetDrawableRect(), (qr::ZURect<short>{0, 0, 20, 400}));
    click(control, qr::PluginViewManager::eSingleClick);
    EXPECT_FALSE(control.IsEditing()) << "one click outside the edit mode";
    click(control, qr::PluginViewManager::eDoubleClick);
    EXPECT_TRUE(control.IsEditing());
    EXPECT_EQ(control.GetSelectedField(), 3) << "all fields";
    EXPECT_EQ(selection(), (std::pair<long, long>{1, 8}));
    EXPECT_EQ(window_->GetTextObject().fFont.fColor, (qr::ZCRGBAColor{0, 0, 0, 255}));
}

TEST_F(MFMultiFieldTest, DigitsTypedIntoTheMiddleFieldEnterFromItsRightAndClearTheFieldsBehind) {
    X_CMultiField& control = field("12:34:56", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    // After the double click the index is 3, meaning all fields. Right goes to the last field, 2,
    // and Left from there to 1, the middle one.
    key(control, 0, X_CMultiField::kRightKey);
    key(control, 0, X_CMultiField::kLeftKey);
    ASSERT_EQ(control.GetSelectedField(), 1);
    EXPECT_EQ(selection(), (std::pair<long, long>{4, 5}));
    // The first digit replaces the old 34 with a zero-filled 07 and sets the field behind to 00.
    // The second digit shifts the 7 left, giving 78, and the field in front stays at 12
    // throughout.
    key(control, '7');
    EXPECT_TRUE(handled);
    EXPECT_EQ(text(), "12:07:00");
    key(control, '8');
    EXPECT_EQ(text(), "12:78:00");
    key(control, '.');
    EXPECT_FALSE(handled) << "a separator is not typed";
    EXPECT_EQ(text(), "12:78:00");
}

TEST_F(MFMultiFieldTest, WithAllFieldsSelectedTheTypedDigitsShiftInFromTheRightEnd) {
    X_CMultiField& control = field("12:34:56", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    // The number of digits typed so far decides how much of the text is overwritten. The first 7
    // zeroes the tens place of its field, giving 07. The third digit carries the 7 across the
    // colon into the middle field, whose 3 stays: 34 becomes 37. The fourth then replaces that 3
    // as well.
    const char* after[] = {"12:34:07", "12:34:78", "12:37:89", "12:78:90"};
    const char* digits = "7890";
    for (int i = 0; i < 4; ++i) {
        key(control, digits[i]);
        EXPECT_EQ(text(), after[i]) << i;
        EXPECT_EQ(control.GetTypedDigits(), i + 1);
    }
}

// A text of one field has no fixed width, so it is replaced by what is typed and grows with it.
// Leading zeros are dropped, also behind a minus sign: "-05" shows "-5". Ten digits fit; the
// eleventh pushes the oldest out, so "12345678901" shows "2345678901".
TEST_F(MFMultiFieldTest, OneFieldCollectsDigitsLikeACalculatorDisplay) {
    struct Case {
        const char* start;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"99", "5", "5"}, {"99", "53", "53"}, {"99", "-5", "-5"}, {"99", "-", "-"}, {"7", "0", "0"},
        {"7", "00", "0"}, {"7", "-05", "-5"}, {"0", "123456789", "123456789"}, {"0", "1234567890", "1234567890"},
        {"0", "12345678901", "2345678901"},
    };
    for (const Case& c : cases) {
        X_CMultiField& control = field(c.start, kMode);
        click(control, qr::PluginViewManager::eDoubleClick);
        type(control, c.typed);
        EXPECT_EQ(text(), c.shown) << c.start << " + " << c.typed;
        // The single field length has to follow the text on every change, minus sign included:
        // "-5" has length 2. A stale length would put the later boundaries and the selection in
        // the wrong place.
        EXPECT_EQ(control.GetFormat().GetFieldLengths(), std::vector<long>{long(text().size())}) << c.typed;
    }
}

// Both arrows lead from all fields, index 3, to the last field, 2. After that they move among 0, 1
// and 2: Right goes from 2 to 0 and Left from 0 to 2, without passing through the all-fields state
// again. With one field the index stays at 1, which is all fields.
TEST_F(MFMultiFieldTest, TheArrowKeysMoveBetweenFieldsWrappingAround) {
    struct Case {
        const char* start;
        std::vector<qr::PluginViewManager::ZEKeyCode> keys;
        long selected;
    };
    using K = X_CMultiField;
    const Case cases[] = {
        {"12:34:56", {K::kRightKey}, 2},
        {"12:34:56", {K::kLeftKey}, 2},
        {"12:34:56", {K::kRightKey, K::kRightKey}, 0},
        {"12:34:56", {K::kRightKey, K::kRightKey, K::kLeftKey}, 2},
        {"12:34:56", {K::kRightKey, K::kLeftKey, K::kLeftKey, K::kLeftKey}, 2},
        {"77", {K::kRightKey}, 1},
        {"77", {K::kLeftKey, K::kLeftKey}, 1},
    };
    for (const Case& c : cases) {
        // Mode refuses 12 and 77, so the moves here also have to cope with a commit that does not
        // go through.
        X_CMultiField& control = field(c.start, kMode);
        click(control, qr::PluginViewManager::eDoubleClick);
        for (const auto code : c.keys) key(control, 0, code);
        EXPECT_TRUE(handled);
        EXPECT_EQ(control.GetSelectedField(), c.selected) << c.start << " after " << c.keys.size() << " keys";
        EXPECT_EQ(text(), c.start) << "a refused commit keeps the text before editing";
    }
}

// The step works on the field's number and writes it back at its natural width: -1 plus 1 becomes
// "0" and not "00", and 12 minus 100 becomes "-88". The stored field length must change along with
// it. Field 5 of a text with two fields leaves the text alone.
TEST_F(MFMultiFieldTest, AStepAddsToTheFieldsNumberWhichMayGrowShrinkOrTurnNegative) {
    struct Case {
        const char* text;
        long field;
        int delta;
        const char* stepped;
        long length;
    };
    const Case cases[] = {
        {"12:09:00", 1, 1, "12:10:00", 2}, {"12:-1:00", 1, 1, "12:0:00", 1}, {"99", 0, 1, "100", 3},
        {"00:00", 1, -1, "00:-1", 2},      {"12:34", 0, -100, "-88:34", 3},  {"12:34", 5, 1, "12:34", 2},
    };
    X_CMultiField& control = field("");
    for (const Case& c : cases) {
        window_->SetText(c.text);
        // The field lengths are derived from the window's text, so they have to be rebuilt after
        // SetText and before the step. Otherwise the step would use the layout of the previous
        // case.
        control.SetFormat();
        qr::ZCFixedString<255> stepped(c.text);
        // The step edits the string passed in and updates the control's format; the result is read
        // from that string and not from the window.
        control.AddDeltaToField(stepped, c.field, c.delta);
        EXPECT_EQ(std::string(stepped.c_str()), c.stepped) << c.text;
        const auto& lengths = control.GetFormat().GetFieldLengths();
        // For the field index out of range, the last field's length is compared instead, to show
        // that it did not change.
        EXPECT_EQ(lengths[std::size_t(std::min<long>(c.field, long(lengths.size()) - 1))], c.length) << c.text;
    }
}

// Up and Down first commit the text and step only if that was accepted. With all fields selected
// the step goes to the last field: 05.50 has 50 there, which becomes 51, so the parameter reads
// 5.51.
TEST_F(MFMultiFieldTest, TheUpKeyCommitsThenStepsTheFieldAndARefusedCommitRestoresTheText) {
    X_CMultiField& accepting = field("05.50");
    click(accepting, qr::PluginViewManager::eDoubleClick);
    key(accepting, 0, X_CMultiField::kUpKey);
    EXPECT_TRUE(handled);
    EXPECT_NEAR(algorithm.GetParamRealWorld(kGain), 5.51, 1e-6) << "the last field stepped";

    X_CMultiField& refusing = field("30", kMode);
    click(refusing, qr::PluginViewManager::eDoubleClick);
    type(refusing, "9");
    // The 9 is beyond Mode's range, so the commit fails and no step follows. The text returns to
    // the 30 from before the edit, not to 8 or 29, and the edit stays open.
    key(refusing, 0, X_CMultiField::kDownKey);
    EXPECT_EQ(text(), "30");
    EXPECT_TRUE(refusing.IsEditing());
}

// Return and Enter leave the edit mode when the parameter takes the value; a refusal keeps the
// user in the edit. Cancel leaves without needing a valid value.
TEST_F(MFMultiFieldTest, ReturnLeavesOnlyAnAcceptedEditAndCancelAlwaysLeaves) {
    X_CMultiField& control = field("40", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    type(control, "2");
    key(control, 0, X_CMultiField::kReturnKey);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(control.IsEditing()) << "2 is a state of Mode";
    EXPECT_EQ(state(kMode), 2);

    click(control, qr::PluginViewManager::eDoubleClick);
    type(control, "9");
    key(control, 0, X_CMultiField::kEnterKey);
    EXPECT_TRUE(control.IsEditing()) << "9 is refused";
    key(control, 0, X_CMultiField::kCancelKey);
    EXPECT_FALSE(control.IsEditing());
    // Outside the edit mode no field is selected, shown as -1, because 0 would mean the first
    // field.
    EXPECT_EQ(control.GetSelectedField(), -1);
    EXPECT_EQ(selection(), (std::pair<long, long>{0, 0}));
    key(control, 0, 99);
    EXPECT_FALSE(handled);
}

// A digit at this level opens the edit by itself and replaces the text, with no double click
// before it. A separator does not open one.
TEST_F(MFMultiFieldTest, OutsideTheEditModeOnlyAControlAtLevelThreeTakesDigitsAndSteps) {
    X_CMultiField& control = field("1", kMode);
    key(control, '2');
    EXPECT_FALSE(handled);
    EXPECT_FALSE(control.IsEditing());
    control.SetSelection(X_CMultiField::kEditingSelectionLevel);
    key(control, '.');
    EXPECT_FALSE(handled);
    key(control, '3');
    EXPECT_TRUE(handled);
    EXPECT_TRUE(control.IsEditing());
    EXPECT_EQ(text(), "3");
    control.SetSelection(0);
    EXPECT_FALSE(control.IsEditing()) << "leaving level 3 commits and ends the edit";
    EXPECT_EQ(state(kMode), 3);
    control.SetSelection(X_CMultiField::kEditingSelectionLevel);
    // The edit was closed by dropping to level 0, so this Down acts from outside the edit mode: it
    // steps the committed 3 to 2 and writes it to the parameter at once.
    key(control, 0, X_CMultiField::kDownKey);
    EXPECT_TRUE(handled);
    EXPECT_EQ(state(kMode), 2);
}

// With no fields the index for all fields is 0, the same number as the first field. Code that
// takes 0 for a real field would reach into an empty list, so each editing helper has to check
// that the field exists.
TEST_F(MFMultiFieldTest, AnEmptyTextHasNoFieldToTypeOrStepInto) {
    X_CMultiField& control = field("", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    EXPECT_EQ(control.GetSelectedField(), 0);
    EXPECT_EQ(control.ChangeStringByChar('5'), 1);
    key(control, 0, X_CMultiField::kRightKey);
    key(control, 0, X_CMultiField::kUpKey);
    qr::ZCFixedString<255> empty;
    // The helpers are called directly with an empty string, since the key presses above may return
    // before reaching them.
    control.ShiftLeftSelection(empty);
    control.SetZerosField(0, empty);
    control.AddDeltaToField(empty, 0, 1);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(text(), "");
}

TEST_F(MFMultiFieldTest, AClickInTheEditModePicksTheFieldUnderTheMouse) {
    X_CMultiField& control = field("12:34:56", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    // The text is centred in a window 400 wide, so x = 0 lies to its left.
    at(0, 10);
    click(control, qr::PluginViewManager::eSingleClick);
    EXPECT_EQ(control.GetSelectedField(), 0) << "outside the text";
    const int width = window_->GetTextObject().GetTextWidth("12:34:56");
    const short left = short((400 - width) / 2);
    long lastField = 0;
    // Walks over the text pixel by pixel. The field index may stay or rise but not fall, and
    // reaching 2 at the end shows that no field was skipped at the right edge. The colons count
    // too, as they belong to the field on their left.
    for (short x = left; x <= left + width; ++x) {
        at(x, 10);
        click(control, qr::PluginViewManager::eSingleClick);
        EXPECT_GE(control.GetSelectedField(), lastField) << x;
        lastField = control.GetSelectedField();
        EXPECT_EQ(selection().second - selection().first, 1) << "one field of two characters";
    }
    EXPECT_EQ(lastField, 2);
    at(short(left + width + 2), 10);
    click(control, qr::PluginViewManager::eSingleClick);
    EXPECT_EQ(control.GetSelectedField(), 0) << "right of the text is outside it too";
    // A double click selects all fields even when an edit is already open and the mouse is beside
    // the text.
    click(control, qr::PluginViewManager::eDoubleClick);
    EXPECT_EQ(control.GetSelectedField(), 3);
}

// Positions count from 1 and 0 means outside the text. Both edges of the text belong to it: the
// left one gives 1 and the right one 8.
TEST_F(MFMultiFieldTest, CharacterPositionsGrowAcrossTheCentredText) {
    field("12:34:56");
    const int width = window_->GetTextObject().GetTextWidth("12:34:56");
    ASSERT_GT(width, 0);
    const int left = (0 + 400 - width) / 2;
    EXPECT_EQ(window_->GetCharIndexFromMousePos(left - 1, 0), 0);
    EXPECT_EQ(window_->GetCharIndexFromMousePos(left + width + 1, 0), 0);
    EXPECT_EQ(window_->GetCharIndexFromMousePos(left, 0), 1);
    EXPECT_EQ(window_->GetCharIndexFromMousePos(left + width, 0), 8);
    int last = 1;
    for (int x = left; x <= left + width; ++x) {
        // The y of 99 is below the window, which is 20 high; the vertical position plays no part
        // in finding the character.
        const int position = window_->GetCharIndexFromMousePos(x, 99);
        EXPECT_GE(position, last) << x;
        last = position;
    }
}

TEST_F(MFMultiFieldTest, TheSelectionIsDrawnAsOneXORRectangleOverTheText) {
    X_CMultiField& control = field("12:34:56", kMode);
    // Drawn before the edit starts, as the baseline without any highlight.
    const std::string idle = widgettest::DrawnYAML(control);
    click(control, qr::PluginViewManager::eDoubleClick);
    const std::string editing = widgettest::DrawnYAML(control);
    EXPECT_EQ(widgettest::Count(idle, "XOR"), 0) << idle;
    EXPECT_EQ(widgettest::Count(editing, "XOR"), 1) << editing;
    key(control, 0, X_CMultiField::kCancelKey);
    EXPECT_EQ(widgettest::Count(widgettest::DrawnYAML(control), "XOR"), 0);
}

// Left and right come from measuring the text in front of the first and of the last selected
// character. For {4, 5} these are "12:" and "12:3". The height runs from 2 to 18, which is the
// window's 0 to 20 less 2 at each end.
TEST_F(MFMultiFieldTest, AHighlightRunsFromBeforeTheFirstCharacterToPastTheStartOfTheLast) {
    X_CMultiField& control = field("12:34:56");
    const auto width = [&](const char* text) { return int(window_->GetTextObject().GetTextWidth(text)); };
    const int edge = (400 - width("12:34:56")) / 2;
    struct Case {
        long start, end;
        int left, right; // the first character's left edge - 1; the last one's left edge + 5
    };
    const Case cases[] = {
        {1, 8, edge - 1, edge + width("12:34:5") + 5},
        {4, 5, edge + width("12:") - 1, edge + width("12:3") + 5},
        {1, 2, edge - 1, edge + width("1") + 5},
    };
    for (const Case& c : cases) {
        // Set directly on the window, so the highlight depends on the selection alone and not on
        // the edit mode.
        window_->SetSelection(c.start, c.end);
        const std::string l = std::to_string(c.left), r = std::to_string(c.right);
        EXPECT_EQ(widgettest::Count(widgettest::DrawnYAML(control),
                                    "the_data: [" + l + ", 2, " + r + ", 2, " + r + ", 18, " + l + ", 18]"),
                  1)
            << c.start << "-" << c.end << "\n" << widgettest::DrawnYAML(control);
    }
    window_->SetSelection(0, 8);
    EXPECT_EQ(widgettest::Count(widgettest::DrawnYAML(control), "XOR"), 0) << "no highlight without a start";
}

// Left moves from all fields, index 2 here, to field 1. The clone must carry over that index, the
// edit mode and the field lengths together, since the index means nothing without the lengths.
TEST_F(MFMultiFieldTest, ACloneCopiesTheEditState) {
    X_CMultiField& control = field("12:34", kMode);
    click(control, qr::PluginViewManager::eDoubleClick);
    key(control, 0, X_CMultiField::kLeftKey);
    std::unique_ptr<qr::ZCBaseControl> copy(control.Clone());
    auto* clone = dynamic_cast<X_CMultiField*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEditing());
    EXPECT_EQ(clone->GetSelectedField(), 1);
    EXPECT_EQ(clone->GetFormat().GetFieldLengths(), (std::vector<long>{2, 2}));
}

} // namespace
