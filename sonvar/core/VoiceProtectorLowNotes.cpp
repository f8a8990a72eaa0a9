/*
 * Marks the voices of the lowest distinct keys so that VoiceStealer::chooseVoice passes over them.
 * protect() walks the list twice, first gathering keys, then setting marks once clearMarks() has
 * dropped the old ones. The marks live in the voices themselves, so this has to run before a
 * stealer is asked.
 */
#include "sonvar/core/VoiceProtectorLowNotes.h"

#include <algorithm>

namespace Sonvar {

namespace {

constexpr int32_t kProtectedKeysMax = 128;

VoiceProtector* const kLowNotesProtector = new VoiceProtectorLowNotes; // built at load, never freed

} // namespace

VoiceProtector* VoiceProtector::getProtector(int32_t index) {
    return index == 0 ? kLowNotesProtector : nullptr;
}

void VoiceProtector::clearMarks(const VoiceOwnerList& voices) {
    for (Voice* voice = voices.first(); voice != nullptr; voice = VoiceOwnerList::next(voice))
        voice->isProtected = false;
}

void VoiceProtectorLowNotes::protect(int32_t count, const VoiceOwnerList& voices, const VoiceStartInfo& record) const {
    if (count <= 0) return;
    count = std::min(count, kProtectedKeysMax);
    int32_t keys[kProtectedKeysMax];
    int32_t collected = 0;
    for (Voice* voice = voices.first(); voice != nullptr; voice = VoiceOwnerList::next(voice)) {
        const int32_t key = voice->getKey();
        if (std::find(keys, keys + collected, key) != keys + collected) continue;
        if (collected < count) {
            keys[collected++] = key;
            continue;
        }
        // The array is full, so a lower key pushes out the highest: with count 2, keys 60, 48, 55
        // end as 55 and 48.
        int32_t* top = std::max_element(keys, keys + collected);
        if (key < *top) *top = key;
    }
    clearMarks(voices);
    if (collected == 0) return;
    const int32_t top = *std::max_element(keys, keys + collected);
    Voice* marked[kProtectedKeysMax] = {};
    for (Voice* voice = voices.first(); voice != nullptr; voice = VoiceOwnerList::next(voice)) {
        const int32_t key = voice->getKey();
        const int32_t slot = int32_t(std::find(keys, keys + collected, key) - keys);
        if (slot == collected) continue;
        // Of keys 48 and 55, a new note at 50 leaves 55 open to stealing, while one at 60 protects
        // both.
        if (key == top && record.key <= top) continue;
        Voice* earlier = marked[slot];
        // Voices sharing a note id keep their marks together; a different note id on the key takes
        // the mark from the voice marked before it.
        if (earlier != nullptr && earlier->info().noteId != voice->info().noteId) earlier->isProtected = false;
        voice->isProtected = true;
        marked[slot] = voice;
    }
}

} // namespace Sonvar
