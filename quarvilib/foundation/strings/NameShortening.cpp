#include "quarvilib/foundation/strings/NameShortening.h"

#include <string_view>

#include "quarvilib/foundation/errors/CatchErrorCodes.h"
#include "quarvilib/foundation/strings/CharacterTests.h"

namespace qrQuarviV12_6_0_140 {

namespace {

struct CommonPhrase {
    std::string_view phrase;
    std::string_view shortForm;
};

constexpr CommonPhrase kCommonPhrases[] = {
    {"Microphone", "Mic"}, {"Stomp", "Stmp"},     {"Frequency", "Frq"}, {"SideChain", "SC"},
    {"Solodyn", "SlDn"},   {"Korvelin", "KrvLn"}, {"Channel", "Chn"},   {"Group", "Grp"},
    {"channel", "chn"},    {"group", "grp"},      {"Thresh", "Thr"},
};

constexpr std::string_view kMiddleDots = "..";

/** Removes vowels from the last character down to `lowest` until the name fits. */
void removeVowelsDownTo(std::size_t lowest, std::size_t maximum, std::string& name) {
    for (std::size_t i = name.size(); i > lowest && name.size() > maximum; --i)
        if (isVowel(name[i - 1])) name.erase(i - 1, 1);
}

int padded(std::size_t length, std::string& name) {
    return CatchErrorCodes([&] {
        if (name.size() < length) name.append(length - name.size(), ' ');
        return int(eNoErr);
    });
}

} // namespace

std::size_t ReplaceCommonPhrases(std::string& name) {
    for (const CommonPhrase& common : kCommonPhrases) {
        const std::size_t at = name.find(common.phrase);
        if (at != std::string::npos) name.replace(at, common.phrase.size(), common.shortForm);
    }
    return name.size();
}

void RemoveSpaces(std::size_t maximum, std::string& name) {
    // The character that moves into a removed one's place is examined too.
    for (std::size_t i = 0; i < name.size() && name.size() > maximum;) {
        if (isRemovable(name[i]))
            name.erase(i, 1);
        else
            ++i;
    }
}

void RemoveVowels(std::size_t maximum, std::string& name) {
    removeVowelsDownTo(0, maximum, name);
}

void RemoveCharactersFromMiddle(std::size_t maximum, std::string& name) {
    if (name.size() <= maximum) return;
    const std::size_t head = maximum / 2;
    name.erase(head, name.size() - maximum);
}

void FormatShortName(std::size_t maximum, std::string& name) {
    if (name.size() <= maximum) return;
    ReplaceCommonPhrases(name);
    if (name.size() <= maximum) return;
    RemoveSpaces(maximum, name);
    if (name.size() <= maximum) return;
    // A leading vowel stays: the rest is shortened to maximum - 1.
    removeVowelsDownTo(isVowel(name.front()) ? 1 : 0, maximum, name);
    RemoveCharactersFromMiddle(maximum, name);
}

int FormatFixedName(std::size_t maximum, std::string& name) {
    FormatShortName(maximum, name);
    return padded(maximum, name);
}

int FormatLongName(std::size_t length, std::string& name) {
    return padded(length, name);
}

int StrShortenWithMdlDots(std::size_t maximum, std::string& text, std::size_t minimum) {
    if (maximum < minimum) return eValueWrongSize;
    if (text.size() <= maximum) return eNoErr;
    if (maximum < kMiddleDots.size()) return eValueWrongSize;
    const std::size_t head = (maximum - kMiddleDots.size()) / 2;
    const std::size_t tail = maximum - kMiddleDots.size() - head;
    text.replace(head, text.size() - head - tail, kMiddleDots);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140
