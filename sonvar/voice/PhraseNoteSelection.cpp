/*
 * Turns phrase events and pattern steps into keys and velocities taken from the held notes. A
 * caller can sound the whole chord, walk the notes in a pattern, bend a phrase key to fit the held
 * chord, or let a lane pick a note. The chord and pattern paths share arpCounter, while each lane
 * has its own counter and direction; resetCounters restarts them all. Velocities pass through
 * velocityFor, and random choices draw from one state common to all players.
 */
#include "sonvar/voice/PhraseNoteSelection.h"

#include <algorithm>
#include <cstdlib>

#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/voice/PhrasorEvents.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;

constexpr int32_t kOctave = 12;
constexpr int32_t kNoteExpressionFirst = 139;
constexpr int32_t kNoteExpressionLast = 146;
constexpr int32_t kMonitorControllerLast = 137;
constexpr int32_t kMaxNotes = 128;

// One pseudo-random state for every phrase player (audio thread only).
uint32_t phraseRandomState = PhraseNoteSelection::kRandomSeed;

// One chord shape and the semitones it adds to a phrase key. Bit i of mask stands for a note i + 1
// semitones above the lowest held one; offsets is indexed by the key's distance from the chord
// root, 0..11.
struct ChordRow {
    uint32_t mask;
    int8_t offsets[12];
};

// The first twelve rows hold a single interval each, in rising order, so chordNote can index them
// with interval - 1. ChordGroup rows refer to positions here too; reordering the table breaks
// both.
constexpr ChordRow kChordTable[31] = {
    {0x1, {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},   {0x2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0x4, {0, 0, 0, 0, -1, -2, 0, 0, 0, 0, 0, 0}},  {0x8, {0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0}},
    {0x10, {0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0}},   {0x20, {0, 0, 0, 0, 0, 0, 0, -1, -2, 0, 0, 0}},
    {0x40, {0, 0, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0}},  {0x80, {0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0}},
    {0x100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -2}}, {0x200, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -1}},
    {0x400, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0}},  {0x800, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1}},
    {0x3, {}},                                      {0xc, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0}},
    {0x14, {0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0}},  {0x18, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0x1c, {}},                                     {0x60, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0}},
    {0xa0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},   {0xc0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {0xe0, {}},                                     {0x300, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
    {0x500, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},  {0x900, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1}},
    {0x600, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},  {0xa00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
    {0xc00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0}},  {0x700, {}},
    {0xd00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},  {0xe00, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
    {0xf00, {}},
};

/** The interval groups of the chord table: their mask bits and rows. */
struct ChordGroup {
    uint32_t bits;
    int32_t rows[14];
    int32_t rowCount;
};
// The groups split the twelve interval bits into 1..2, 3..5, 6..8 and 9..12 semitones without
// overlap, so each is matched by itself and the offsets add up.
constexpr ChordGroup kChordGroups[] = {
    {0x3, {0, 1, 12}, 3},
    {0x1c, {2, 3, 4, 13, 14, 15, 16}, 7},
    {0xe0, {5, 6, 7, 17, 18, 19, 20}, 7},
    {0xf00, {8, 9, 10, 11, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}, 14},
};

int32_t positiveMod(int32_t a, int32_t m) {
    const int32_t r = a % m;
    return r < 0 ? r + m : r;
}

/** An interval reduced into 1..12; 0 for a unison. */
int32_t reducedInterval(int32_t semitones) {
    // An octave stays 12 instead of becoming 0: 12 gives 11 % 12 + 1 = 12, and 14 gives 2.
    return semitones == 0 ? 0 : positiveMod(semitones - 1, kOctave) + 1;
}

int32_t groupOffset(const ChordGroup& group, uint32_t mask, int32_t degree) {
    const uint32_t bits = mask & group.bits;
    if (bits == 0) return 0;
    for (int32_t i = 0; i < group.rowCount; ++i)
        if (kChordTable[group.rows[i]].mask == bits) return kChordTable[group.rows[i]].offsets[degree];
    return 0;
}

} // namespace

void PhraseNoteSelection::resetCounters() {
    arpCounter = 0;
    for (int32_t l = 0; l < kLanes; ++l) {
        laneCounters[l] = 0;
        laneDirections[l] = 1;
    }
}

// Moves by whole octaves, so the pitch class survives where a clamp would lose it: 130 becomes 118
// and -3 becomes 9.
int32_t PhraseNoteSelection::foldKey(int32_t key) {
    while (key > 127) key -= kOctave;
    while (key < 0) key += kOctave;
    return key;
}

uint32_t PhraseNoteSelection::random(uint32_t m) {
    // A linear congruential step, taken even when m is 0. Its low bits repeat quickly, so small
    // ranges draw from bit 12 upward.
    phraseRandomState = phraseRandomState * 1664525u + 1013904223u;
    if (m == 0) return 0;
    return m < 4096 ? (phraseRandomState >> 12) % m : phraseRandomState % m;
}

void PhraseNoteSelection::seedRandom(uint32_t state) {
    phraseRandomState = state;
}

int32_t PhraseNoteSelection::pitchOf(int32_t index) const {
    return PhrasorEvents::eventPitch(notes_[index]);
}

int32_t PhraseNoteSelection::octaveStep(int32_t k) const {
    const int32_t range = settings.octaveRange;
    if (range > 0) return k % (range + 1);
    if (range < 0) return -(k % (1 - range));
    return 0;
}

// In semitones, unlike octaveStep: range -2 and loop count 4 give 4 % 3 = 1 octave down, -12.
int32_t PhraseNoteSelection::loopOctave() const {
    const int32_t range = settings.octaveRange;
    const int32_t octaves = settings.loopCount % (std::abs(range) + 1);
    return kOctave * (range < 0 ? -octaves : octaves);
}

float PhraseNoteSelection::heldVelocity(int32_t j) {
    if (j < 0 || j >= count_) return 0.0f;
    Event& note = notes_[j];
    const int32_t c = settings.velocityController;
    const float own = std::max(0.0f, PhrasorEvents::eventVelocity(note)) * 127.0f;
    if (c == kVelocityOfNote) return own;
    if (c == kVelocityOrPressure)
        return (note.type == PhrasorEvents::kPolyPressure ? PhrasorEvents::eventPressure(note) : own / 127.0f) * 127.0f;
    float value = 0.0f;
    if (c >= 0 && c <= kMonitorControllerLast) {
        if (settings.monitor != nullptr)
            value = float(MIDIMonitor::toMidi7(settings.monitor->controllerValue(settings.channel, c)));
    } else if (c < kNoteExpressionFirst || c > kNoteExpressionLast) {
        return 0.0f;
    }
    // With fetchController the note's own velocity holds until the controller reaches it. At 100
    // against 64 the result is 100; once the controller reads 110, the held note's velocity is
    // overwritten with 0, so from then on the controller's value is returned even when it falls to
    // 20.
    if (settings.fetchController) {
        if (own > value) return own;
        PhrasorEvents::setEventVelocity(note, 0.0f);
    }
    return value;
}

float PhraseNoteSelection::velocityFor(float velocity, int32_t j) {
    switch (settings.velocityMode) {
    case kAsPlayed: return heldVelocity(j);
    case kOriginalAsPlayed: return velocity * heldVelocity(j) / 127.0f;
    default: return velocity;
    }
}

// Needs room for count_ entries in out. The counter moves once per chord, so the notes of one
// chord share an octave.
int32_t PhraseNoteSelection::chordNotes(int32_t transpose, float velocity, SelectedNote* out) {
    const int32_t octave = octaveStep(arpCounter);
    for (int32_t j = 0; j < count_; ++j)
        out[j] = {foldKey(transpose + kOctave * octave + pitchOf(j)), velocityFor(velocity, j)};
    ++arpCounter;
    return count_;
}

// Maps counter k to a note index and a signed octave without changing state. It needs at least one
// held note, as k is divided by the count; patternNotes returns early when there is none.
void PhraseNoteSelection::patternPlace(int32_t k, int32_t& note, int32_t& octave) const {
    const int32_t n = count_;
    const int32_t top = n - 1;
    const int32_t mode = settings.userArpMode;
    const int32_t range = std::abs(settings.octaveRange);
    const int32_t sign = settings.octaveRange < 0 ? -1 : 1;
    switch (mode) {
    case kStep:
        note = top;
        octave = octaveStep(k);
        return;
    case kUp:
    case kDown:
        note = mode == kUp ? k % n : top - k % n;
        octave = octaveStep(k / n);
        return;
    default: break;
    }
    // Handled apart because with one note and range 0 the cycle 2 x w - 2 further down would be 0,
    // a division by zero. With range 2 the octaves go 0, 1, 2, 1, or 0, 1, 2, 2, 1, 0 in the
    // repeating modes.
    if (n == 1) {
        // A single note only walks the octaves up to the range and back.
        const bool repeats = mode == kUpDown2 || mode == kDownUp2;
        const int32_t period = repeats ? 2 * range + 2 : 2 * range;
        const int32_t p = period > 0 ? k % period : 0;
        note = 0;
        octave = sign * (p <= range ? p : (repeats ? 2 * range + 1 - p : 2 * range - p));
        return;
    }
    const int32_t w = n * (range + 1);
    // Turning notes sound once, hence 2 x w - 2 places per cycle: three notes with range 0 play 0,
    // 1, 2, 1.
    if (mode == kUpDown1) {
        const int32_t j = k % (2 * w - 2);
        if (j < w) {
            octave = j / n;
            note = j % n;
        } else {
            octave = range - (j - w + 1) / n;
            note = top - (j + 1) % n;
        }
    } else if (mode == kUpDown2) {
        const int32_t r = (k / n) % (2 * range + 2);
        octave = r <= range ? r : 2 * range + 1 - r;
        note = r <= range ? k % n : top - k % n;
    } else if (mode == kDownUp1) {
        // Falls through the base octave, climbs through the whole range, then falls as far as
        // octave 1, since the next cycle opens with the base octave. Three notes with range 0 play
        // 2, 1, 0, 1.
        const int32_t j = k % (2 * w - 2);
        if (j < n) {
            octave = 0;
            note = top - j;
        } else if (j < w + n - 2) {
            octave = (j + 1) / n - 1;
            note = (j + 1) % n;
        } else {
            octave = 2 * range + 2 - (j + 2) / n;
            note = top - (j + 2) % n;
        }
    } else {
        const int32_t r = (k / n) % (2 * range + 2);
        // Pass 0 falls through the base octave, passes 1..range + 1 climb, and the rest fall to
        // octave 1; the next pass 0 completes the descent.
        const bool ascending = r >= 1 && r <= range + 1;
        octave = r == 0 ? 0 : r <= range ? r - 1 : r == range + 1 ? range : 2 * range + 2 - r;
        note = ascending ? k % n : top - k % n;
    }
    octave *= sign;
}

int32_t PhraseNoteSelection::patternNotes(int32_t transpose, float velocity, int32_t keySelection, SelectedNote* out) {
    const int32_t n = count_;
    if (n == 0) return 0;
    const int32_t mode = settings.userArpMode;
    int32_t note = 0;
    int32_t octave = 0;
    if (mode == kRandom) {
        note = int32_t(random(uint32_t(n)));
        const int32_t range = settings.octaveRange;
        octave = range >= 0 ? int32_t(random(uint32_t(range + 1))) : -int32_t(random(uint32_t(1 - range)));
    } else {
        patternPlace(arpCounter, note, octave);
        // Advances even if a key selection below overrides the note or rests, so the pattern keeps
        // its place.
        ++arpCounter;
    }
    bool all = false;
    if (settings.keyReplace != kReplaceOff && mode != kStep) {
        if (keySelection >= 1 && keySelection <= 8) {
            if (keySelection <= n) {
                note = keySelection - 1;
            } else {
                switch (settings.keyReplace) {
                case kReplaceRest: return 0;
                case kReplaceFirst: note = 0; break;
                case kReplaceLast: note = n - 1; break;
                case kReplaceAll: all = true; break;
                default: break; // "Arp": the pattern's choice
                }
            }
        } else if (keySelection == kKeySelectionLast) {
            note = n - 1;
        } else if (keySelection == kKeySelectionAll) {
            all = true;
        }
    }
    if (!all) {
        out[0] = {foldKey(transpose + kOctave * octave + pitchOf(note)), velocityFor(velocity, note)};
        return 1;
    }
    for (int32_t j = 0; j < n; ++j) out[j] = {foldKey(transpose + kOctave * octave + pitchOf(j)), velocityFor(velocity, j)};
    return n;
}

bool PhraseNoteSelection::chordNote(int32_t key, int32_t keyReference, float velocity, const PhraseHeader& header,
                                    SelectedNote& out) {
    if (count_ == 0) return false;
    int32_t pitches[kMaxNotes];
    const int32_t n = std::min(count_, kMaxNotes);
    for (int32_t j = 0; j < n; ++j) pitches[j] = pitchOf(j);
    std::sort(pitches, pitches + n);
    const int32_t degree = positiveMod(key - header.chordRoot(), kOctave);
    int32_t shift = pitches[0] - header.chordReference();
    if (n == 2) {
        const int32_t interval = reducedInterval(pitches[1] - pitches[0]);
        if (interval > 0) shift += kChordTable[interval - 1].offsets[degree];
    } else if (n >= 3) {
        // Held pitches 60, 64 and 67 have intervals 4 and 7, which set bits 3 and 6, mask 0x48;
        // the second group then sees 0x8 and the third 0x40. A phrase key 3 semitones above the
        // chord root gets +1 and so meets the held third.
        uint32_t mask = 0;
        for (int32_t j = 1; j < n; ++j)
            if (const int32_t interval = reducedInterval(pitches[j] - pitches[0]); interval > 0) mask |= 1u << (interval - 1);
        for (const ChordGroup& group : kChordGroups) shift += groupOffset(group, mask, degree);
    }
    const int32_t held = std::min({keyReference, header.chordKeys(), count_}) - 1;
    out.key = std::clamp(std::clamp(key + shift, 0, 127) + loopOctave(), 0, 127);
    out.velocity = velocityFor(velocity, std::max(held, 0));
    return true;
}

int32_t PhraseNoteSelection::laneIndex(int32_t lane, int32_t mode, int32_t usable, int32_t& octave) {
    const int32_t range = settings.octaveRange;
    const int32_t fall = range < 0 ? -1 : 1;
    // Turns a width that the octave range has used up into a positive one, so the position counts
    // below stay above 0: 0 becomes 2 and -1 becomes 3.
    const auto widened = [](int32_t span) { return span <= 0 ? 2 - span : span; };
    if (mode >= 3 && mode <= 8) {
        const bool up = mode <= 5;
        const int32_t span = widened((1 << (up ? mode - 3 : mode - 6)) + (up ? range : -range));
        // Reduced on reading, as the number of usable notes may have changed since the last call.
        // With 3 notes over 2 octaves, counter 4 in an upward mode is index 1, one octave further.
        const int32_t counter = positiveMod(laneCounters[lane], usable * span);
        laneCounters[lane] = counter + 1;
        octave += fall * (counter / usable);
        return up ? counter % usable : usable - 1 - counter % usable;
    }
    if (mode >= 9 && mode <= 14) {
        const bool repeatTurns = mode >= 12;
        const int32_t raw = (1 << (repeatTurns ? mode - 12 : mode - 9)) + range;
        const int32_t positions = usable * widened(raw);
        // The stored place may lie beyond a chord that has shrunk, so it is clamped. Three
        // positions run 0, 1, 2, 1, 0 in modes 9..11 and 0, 1, 2, 2, 1, 0, 0 in 12..14.
        int32_t p = std::clamp(laneCounters[lane], 0, positions - 1);
        int32_t next = p + laneDirections[lane];
        if (positions == 1) {
            next = 0;
        } else if (next >= positions) {
            laneDirections[lane] = -1;
            next = repeatTurns ? positions - 1 : positions - 2;
        } else if (next < 0) {
            laneDirections[lane] = 1;
            next = repeatTurns ? 0 : 1;
        }
        laneCounters[lane] = next;
        if (raw <= 0) {
            octave -= p / usable;
            return usable - 1 - p % usable;
        }
        octave += p / usable;
        return p % usable;
    }
    // 15, 16, 17: random octave and note.
    octave += int32_t(random(1u << (mode - 15)));
    octave += range >= 0 ? int32_t(random(uint32_t(range + 1))) : -int32_t(random(uint32_t(1 - range)));
    return int32_t(random(uint32_t(usable)));
}

bool PhraseNoteSelection::laneNote(const PhraseEvent& event, float velocity, const PhraseHeader& header,
                                   SelectedNote& out) {
    // When this holds, the first held note is kept out of the lanes: usable drops by one and the
    // chosen index is shifted by one below.
    const bool reserved = header.noiseKeyMode() == 1 && header.noiseLast() != 0;
    const int32_t usable = count_ - (reserved ? 1 : 0);
    const int32_t r = event.keyReference;
    if (usable <= 0 || r <= header.noiseLast()) return false;
    const int32_t place = r - header.noiseLast();
    const int32_t lane = event.lane & (kLanes - 1);
    const int32_t mode = header.laneMode(lane);
    int32_t octave = event.octave;
    int32_t x = 0;
    // For place 3 with two usable notes, mode 1 stays silent, mode 2 takes index 1 and mode 18
    // index 0; modes 3..17 ignore place and walk or draw.
    switch (mode) {
    case 1:
        if (place > usable) return false;
        x = place - 1;
        break;
    case 2: x = std::min(place, usable) - 1; break;
    case 18: x = place > usable ? 0 : place - 1; break;
    default:
        if (mode < 3 || mode > 17) return false;
        x = laneIndex(lane, mode, usable, octave);
        break;
    }
    const int32_t note = x + (reserved ? 1 : 0);
    int32_t key = kOctave * octave + pitchOf(note);
    // The modes that pick by place follow the loop count here; for the others laneIndex has
    // already applied the octave range.
    if (mode == 1 || mode == 2 || mode == 18) key += loopOctave();
    out.key = std::clamp(key, 0, 127);
    out.velocity = velocityFor(velocity, note);
    return true;
}

} // namespace Sonvar
