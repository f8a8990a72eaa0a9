// The field arithmetic of multi-field texts.
#include "quarvilib/gui/widgets/MFStringFormatDefinition.h"

namespace qrQuarviV12_6_0_140 {

// A negative count gives no fields; cast straight to size_t it would ask for a huge vector.
StringFormatDefinition::StringFormatDefinition(int count, int length) : fLengths(std::size_t(count > 0 ? count : 0), length) {}

StringFormatDefinition StringFormatDefinition::FromText(std::string_view text) {
    std::vector<long> lengths;
    long run = 0;
    for (const char c : text) {
        if (kSeparators.find(c) == std::string_view::npos) {
            ++run;
        } else if (run > 0) {
            lengths.push_back(run);
            run = 0;
        }
    }
    // The last field has no separator after it to close its run; "12:34:56" gets its third length
    // of 2 here.
    if (run > 0) lengths.push_back(run);
    StringFormatDefinition format;
    format.SetStringFormatDefinition(std::move(lengths));
    return format;
}

long StringFormatDefinition::GetSumOfFieldsLength() const {
    long sum = 0;
    for (const long length : fLengths) sum += length;
    return sum + GetFieldCount() - 1;
}

// Each field passed adds its length and one separator: with lengths 2, 2, 2 field 2 starts at 6.
long StringFormatDefinition::GetLeftFieldBoundary(long k) const {
    long index = 0;
    for (long field = 0; field < k && field < GetFieldCount(); ++field) index += fLengths[std::size_t(field)] + 1;
    return index;
}

// A k that names no field makes at() throw std::out_of_range.
long StringFormatDefinition::GetRightFieldBoundary(long k) const {
    return GetLeftFieldBoundary(k) + fLengths.at(std::size_t(k)) - 1;
}

long StringFormatDefinition::GetFieldFromCharIndex(int position) const {
    if (position <= 0 || fLengths.empty()) return -1;
    long reach = 0;
    for (long field = 0; field < GetFieldCount(); ++field) {
        reach += fLengths[std::size_t(field)] + 1;
        // The separator is counted in reach: with lengths 2, 2, 2 position 3 is still field 0 and
        // position 4 is field 1.
        if (reach >= position) return field;
    }
    return GetFieldCount() - 1;
}

long StringFormatDefinition::GetCharIndexFromDigitCount(int d) const {
    if (d <= 0) return 0;
    long digits = 0;
    for (long field = GetFieldCount() - 1; field >= 0; --field) {
        digits += fLengths[std::size_t(field)];
        // With lengths 2, 2, 2 and d = 3, the two right fields hold 4 digits and the middle one
        // starts at 3, so the index is 4 + 3 - 3 = 4.
        if (digits >= d) return digits + GetLeftFieldBoundary(field) - d;
    }
    return 0;
}

} // namespace qrQuarviV12_6_0_140
