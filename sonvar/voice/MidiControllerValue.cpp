/*
 * Builds a menu of MIDI controllers from a range text such as "1:3;64;" and uses the controller
 * number as the entry's tag. setSpec only stores the text; the menu is refilled by rebuildMenu
 * when the menu or the value's text is next needed. rebuildMenu splits the text into fields, and
 * addRange clips each range and adds its entries, titled by controllerName.
 */
#include "sonvar/voice/MidiControllerValue.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "brimvale/base/UMenu.h"

namespace Sonvar {

namespace {

/** Names of controllers 0..146; null: "Contr. " and the number. */
constexpr std::array<const char*, MidiControllerValue::kFullListBound + 1> kControllerNames = [] {
    // The braces set every slot to null, which is how controllerName recognises a number without a
    // name, such as 3.
    std::array<const char*, MidiControllerValue::kFullListBound + 1> names{};
    const std::pair<int, const char*> named[] = {
        {0, "BankSel.MSB"}, {1, "Modulation"},  {2, "BreathCtrl"},  {4, "Foot Ctrl"},   {5, "Porta.Time"},
        {6, "DataEntMSB"},  {7, "MainVolume"},  {8, "Balance"},     {10, "Pan"},        {11, "Expression"},
        {12, "FXControl1"}, {13, "FXControl2"}, {16, "Gen.Purp.1"}, {17, "Gen.Purp.2"}, {18, "Gen.Purp.3"},
        {19, "Gen.Purp.4"}, {32, "BankSel.LSB"}, {33, "Modul. LSB"}, {34, "BrthCt LSB"}, {36, "FootCt LSB"},
        {37, "Port.T LSB"}, {38, "DataEntLSB"}, {39, "MainVolLSB"}, {40, "BalanceLSB"}, {42, "Pan LSB"},
        {43, "Expr. LSB"},  {48, "Gen.P.1LSB"}, {49, "Gen.P.2LSB"}, {50, "Gen.P.3LSB"}, {51, "Gen.P.4LSB"},
        {64, "Damper Ped"}, {65, "Porta. Ped"}, {66, "Sostenuto "}, {67, "Soft Pedal"}, {68, "Legato Sw"},
        {69, "Hold 2"},     {70, "SoundCont 1"}, {71, "SoundCont 2"}, {72, "SoundCont 3"}, {73, "SoundCont 4"},
        {74, "SoundCont 5"}, {75, "SoundCont 6"}, {76, "SoundCont 7"}, {77, "SoundCont 8"}, {78, "SoundCont 9"},
        {79, "SoundCont 10"}, {80, "Gen.Purp.5"}, {81, "Gen.Purp.6"}, {82, "Gen.Purp.7"}, {83, "Gen.Purp.8"},
        {84, "Portamento"}, {91, "FX 1 Depth"}, {92, "FX 2 Depth"}, {93, "FX 3 Depth"}, {94, "FX 4 Depth"},
        {95, "FX 5 Depth"}, {96, "Data Incr "}, {97, "Data Decr "}, {98, "Non-RegLSB"}, {99, "Non-RegMSB"},
        {100, "Reg LSB"},   {101, "Reg MSB"},   {121, "Reset Ctrl"}, {122, "Local Ctrl"}, {123, "AllNoteOff"},
        {124, "OmniModOff"}, {125, "OmniModeOn"}, {126, "MonoModeOn"}, {127, "PolyModeOn"}, {128, "Aftertouch"},
        {129, "PitchBend"}, {130, "Contr. A"},  {131, "Contr. B"},  {132, "Contr. C"},  {133, "Contr. D"},
        {134, "Contr. E"},  {135, "Contr. F"},  {136, "Contr. G"},  {137, "Contr. H"},  {138, "Velocity"},
        {139, "NE Contr. 1"}, {140, "NE Contr. 2"}, {141, "NE Contr. 3"}, {142, "NE Contr. 4"},
        {143, "NE Contr. 5"}, {144, "NE Contr. 6"}, {145, "NE Contr. 7"}, {146, "NE Contr. 8"}};
    for (const auto& [index, name] : named)
        names[size_t(index)] = name;
    return names;
}();

std::u16string controllerValueWiden(const char* text) {
    std::u16string wide;
    // Going through unsigned char keeps a byte above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* c = text; *c != '\0'; ++c)
        wide.push_back(char16_t(static_cast<unsigned char>(*c)));
    return wide;
}

/** A signed decimal integer at the start of `text`; none without a digit there. */
std::optional<int32_t> controllerValueLeadingNumber(std::u16string_view text) {
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) ++at;
    if (at == text.size() || text[at] < u'0' || text[at] > u'9') return std::nullopt;
    int64_t value = 0;
    // Reading stops at the first non-digit, so "-1:255" gives -1. The value is capped at INT32_MAX
    // on each digit, so a long run of digits cannot overflow the 64-bit sum.
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        value = std::min<int64_t>(value * 10 + (text[at] - u'0'), INT32_MAX);
    return int32_t(negative ? -value : value);
}

} // namespace

MidiControllerValue::MidiControllerValue(bool shortList, std::u16string offText)
    : UMenuValue(nullptr, kTagMode), offText_(std::move(offText)), shortList_(shortList),
      bound_(shortList ? kShortListBound : kFullListBound) {}

void MidiControllerValue::setSpec(const std::u16string& spec) {
    spec_ = spec;
    updateRange();
}

// The limits do not follow the listed ranges: with "1:10;" and the short list they are still -1
// and 129.
void MidiControllerValue::updateRange() {
    setIntMin(kOffTag);
    setIntMax(bound_);
}

std::u16string MidiControllerValue::controllerName(int32_t index, bool numbered) {
    if (index < 0 || index > kFullListBound) return {};
    const char* name = kControllerNames[size_t(index)];
    char text[32];
    if (name == nullptr) {
        std::snprintf(text, sizeof text, "Contr. %d", int(index));
        // The name now points into the local buffer, so it has to be widened before this function
        // returns.
        name = text;
    }
    // Numbers from 128 up are not MIDI control change numbers and go without a prefix: 7 gives "
    // 7 - MainVolume", 128 just "Aftertouch".
    if (!numbered || index >= 128) return controllerValueWiden(name);
    char withNumber[48];
    std::snprintf(withNumber, sizeof withNumber, "%3d - %s", int(index), name);
    return controllerValueWiden(withNumber);
}

void MidiControllerValue::rebuildMenu() {
    // The built text starts out empty, so the default range text triggers the first build. Without
    // a menu it is left as it was, and a later call can still build.
    if (spec_ == builtSpec_ || menu() == nullptr) return;
    builtSpec_ = spec_;
    menu()->removeAll();
    const std::u16string_view spec = spec_;
    for (size_t field = 0; field < spec.size();) {
        // A missing final ";" makes find return npos, which min turns into the text's end, so the
        // last field still counts.
        const size_t end = std::min(spec.find(u';', field), spec.size());
        const std::u16string_view text = spec.substr(field, end - field);
        field = end + 1;
        const std::optional<int32_t> first = controllerValueLeadingNumber(text);
        // A field that does not start with a number is skipped without stopping the rest.
        if (!first) continue;
        const size_t colon = text.find(u':');
        const std::optional<int32_t> last =
            colon == std::u16string_view::npos ? first : controllerValueLeadingNumber(text.substr(colon + 1));
        // "64" and "64:" both list just controller 64.
        addRange(*first, last.value_or(*first));
    }
}

// Clipping comes first, so "-1:255" with bound 129 adds the off entry and 0 to 129, 131 entries in
// all. A reversed range adds nothing, while overlapping ranges list their shared controllers
// twice.
void MidiControllerValue::addRange(int32_t first, int32_t last) {
    // Every number below 0 stands for the one off entry.
    for (int32_t j = std::max(first, kOffTag); j <= std::min(last, bound_); ++j) {
        const bool controller = j >= 0;
        const std::u16string title = controller ? controllerName(j, true) : offText_;
        menu()->addCommandItem(title.c_str(), controller ? j : kOffTag, nullptr, nullptr, 0);
    }
}

Brimvale::IMenu* MidiControllerValue::getMenu() {
    rebuildMenu();
    return UMenuValue::getMenu();
}

void MidiControllerValue::toString(Brimvale::String& out) {
    rebuildMenu();
    UMenuValue::toString(out);
}

// The refill comes before the base call here, as in getMenu and toString, so that the base class
// works on entries matching the current range text.
void MidiControllerValue::fromString(const char16_t* text) {
    rebuildMenu();
    UMenuValue::fromString(text);
}

} // namespace Sonvar
