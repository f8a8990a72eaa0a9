/*
 * Turns a typed note name into a note number and then into a frequency. Letter or syllable,
 * octave, accidental and cents are each read from the same lower-cased text and summed in
 * semitones. Failures come back as negative constants, which a caller must test before using the
 * result as a frequency.
 */
#include "brimvale/effects/dsp/NoteTextToFrequency.h"

#include <cmath>
#include <cstring>

#include "brimvale/base/String.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kSemitonesPerOctave = 12;
// reference x 2^-6 x 2^(1/4) x e^(note x ln 2 / 12) = reference x 2^((note - 69) / 12)
constexpr double kSixOctavesDown = 0.015625;
constexpr double kQuarterOctaveUp = 1.189207115002721;
constexpr double kLn2Over12 = 0.057762265046662105;
constexpr double kCentsPerSemitone = 100.0;

/** Solfege syllables and the letters they stand for, tested in this order. */
constexpr struct {
    const char* syllable;
    char letter;
} kSolfege[] = {{"do", 'c'}, {"re", 'd'}, {"mi", 'e'}, {"fa", 'f'}, {"sol", 'g'}, {"la", 'a'}, {"si", 'b'}};

/** Semitones of a to h within the octave (b and h are the same pitch). */
constexpr int32_t kLetterSemitones[] = {9, 11, 0, 2, 4, 5, 7, 11};

bool startsWith(const Brimvale::String& text, const char* prefix) {
    const int length = int(std::strlen(prefix));
    for (int i = 0; i < length; ++i)
        if (text.getChar16(i) != char16_t(prefix[i])) return false;
    return true;
}

char noteLetter(const Brimvale::String& text) {
    // Syllables go first, since "do" would otherwise read as the letter d.
    for (const auto& entry : kSolfege)
        if (startsWith(text, entry.syllable)) return entry.letter;
    return char(text.getChar16(0));
}

int32_t accidental(const Brimvale::String& text) {
    const char16_t second = text.getChar16(1);
    int32_t shift = 0;
    // Matching at index 1 ties the suffix to the letter, so "fis" gives 1. The third character
    // adds to this: "c##" gives 2.
    if (second == u'#' || text.findNext(0, Brimvale::ConstString("is")) == 1)
        shift = 1;
    else if (second == u'b' || text.findNext(0, Brimvale::ConstString("es")) == 1)
        shift = -1;
    const char16_t third = text.getChar16(2);
    if (third == u'#')
        shift += 1;
    else if (third == u'b')
        shift -= 1;
    return shift;
}

} // namespace

double noteTextToFrequency(Brimvale::String& text, bool octaveOffsetFlag, double referenceHz) {
    if (!Brimvale::ConstString::isCharAlpha(text.getChar16(0))) return kNoteTextNotALetter;
    text.toLower();
    const char letter = noteLetter(text);
    // Also keeps the index into kLetterSemitones within 0..7.
    if (letter < 'a' || letter > 'h') return kNoteTextUnknownNote;
    int32_t octave = 0;
    if (!text.scanInt32(octave, 0, true)) octave = 0;
    // Without the flag a4 gives (4 + 1) x 12 + 9 = 69, the note at referenceHz; with it c3 gives
    // 60.
    const int32_t base =
        (octave + (octaveOffsetFlag ? 2 : 1)) * kSemitonesPerOctave + kLetterSemitones[letter - 'a'];
    double note = double(base + accidental(text));
    // Tested before the cents, which may still take note 0 slightly lower.
    if (note < 0.0) return kNoteTextUnknownNote;
    const int space = text.findNext(2, ' ');
    int32_t cents = 0;
    if (space > 1 && text.scanInt32(cents, space, true)) note += double(cents) / kCentsPerSemitone;
    return referenceHz * kSixOctavesDown * kQuarterOctaveUp * std::exp(note * kLn2Over12);
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
