#include "quarvilib/params/presets/PresetByteOrder.h"

namespace qrQuarviV12_6_0_140::qrBO {
namespace {

template <typename Word> void swapWords(const Word* first, const Word* last, Word* out) {
    if (first == nullptr || last == nullptr || out == nullptr) return;
    for (; first < last; ++first, ++out) {
        Word value = *first;
        Word reversed = 0;
        for (unsigned i = 0; i < sizeof(Word); ++i) {
            reversed = Word((reversed << 8) | (value & 0xFF));
            value = Word(value >> 8);
        }
        *out = reversed;
    }
}

} // namespace

void swap_array_16(const uint16_t* first, const uint16_t* last, uint16_t* out) { swapWords(first, last, out); }
void swap_array_32(const uint32_t* first, const uint32_t* last, uint32_t* out) { swapWords(first, last, out); }
void swap_array_64(const uint64_t* first, const uint64_t* last, uint64_t* out) { swapWords(first, last, out); }

} // namespace qrQuarviV12_6_0_140::qrBO
