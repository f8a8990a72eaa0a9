#pragma once
// The field layout of a multi-field text: fields of fixed lengths, each but the last followed
// by one separator character. Character indexes count from 0, positions from 1.
#include <string_view>
#include <vector>

namespace qrQuarviV12_6_0_140 {

class StringFormatDefinition final {
public:
    /** The characters that separate fields. */
    static constexpr std::string_view kSeparators = "+|:.;";

    StringFormatDefinition() = default;
    /** `count` fields of `length` characters. */
    StringFormatDefinition(int count, int length);
    /** The lengths of the text's fields: runs of separators split once, and separators at
        either end give no field. */
    static StringFormatDefinition FromText(std::string_view text);

    void SetStringFormatDefinition(std::vector<long> lengths) { fLengths = std::move(lengths); }
    const std::vector<long>& GetFieldLengths() const { return fLengths; }
    long GetFieldCount() const { return long(fLengths.size()); }
    void SetFieldLength(long field, long length) { fLengths.at(std::size_t(field)) = length; }

    /** The text length: the lengths plus the separators; -1 without fields. */
    long GetSumOfFieldsLength() const;
    /** The index of field k's first character; 0 for k <= 0. */
    long GetLeftFieldBoundary(long k) const;
    /** The index of field k's last character; k must name a field. */
    long GetRightFieldBoundary(long k) const;
    /** The field holding the position, a separator belonging to the field on its left; -1 for
        a position <= 0 or without fields; the last field for a position past the text. */
    long GetFieldFromCharIndex(int position) const;
    /** The index of the d-th digit from the right end, separators skipped; 0 when d <= 0 or d
        exceeds the digits of all fields. */
    long GetCharIndexFromDigitCount(int d) const;

private:
    std::vector<long> fLengths;
};

} // namespace qrQuarviV12_6_0_140
