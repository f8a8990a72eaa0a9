#pragma once
// Rebuilding a bus's insert effects from their stored numbered list.

#include <cstdint>
#include <functional>

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class IEffectModuleDoc;

/** The highest insert position a stored list may name. */
inline constexpr int32_t kMaxInsertKey = 63;

/** Reads the list stored under `name` in `attributes` ("0", "1", ... in stored order) and puts a
    new effect-module document per entry at the entry's position through `insert` (position,
    effect → the position it got), restored from the entry's set. A position skipped by the keys
    gets an empty effect module (no module class: it passes its input through). The first key
    that is not a decimal number ends the list with success. Answers false, keeping the effects
    inserted so far, when a key lies above kMaxInsertKey or not above the previous one, when an
    insert answers another position, or when an effect's restore fails; true without a list. */
bool restoreInsertList(Brimvale::FAttributes& attributes, const char* name,
                       const std::function<int32_t(int32_t, IEffectModuleDoc*)>& insert);

} // namespace Sonvar
