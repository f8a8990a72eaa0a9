#pragma once
// The parameter tables of the instance and bus modules, built once at first use.

#include <cstdint>
#include <string>
#include <vector>

#include "sonvar/core/ParameterDef.h"

namespace Sonvar {

/** A table of `count` rows, shared by every instance of its module. */
struct ParameterTable {
    const ParameterDef* rows = nullptr;
    int32_t count = 0;

    /** The row of `id`, or null. */
    const ParameterDef* find(int32_t id) const;
    /** The plain value of `normalized` by the row's type; `normalized` itself without one. */
    double toPlain(int32_t id, double normalized) const;
};

/** A table row with unit id 0 and no second value. */
ParameterDef tableRow(int32_t id, const char16_t* title, const char* key, ParameterType* type, int32_t flags,
                      double defaultNormalized);
/** `text` as a key that lives for the process (rows keep key pointers); any thread. */
const char* keptKey(const std::string& text);
/** "<stem> <n>". */
std::u16string numberedTitle(const char* stem, int32_t n);
/** Row `n` of a numbered run: key "<keyStem><n>", title "<titleStem> <n>" (without a title stem
    the key). */
ParameterDef numberedRow(int32_t id, const char* titleStem, const char* keyStem, int32_t n, ParameterType* type,
                         int32_t flags, double defaultNormalized);

/** The table of the rows `make` builds, built once and kept for the process; each `Make` type
    (give each table a lambda of its own) is one table. */
template <class Make> const ParameterTable& tableOnce(Make make) {
    static const std::vector<ParameterDef>* rows = new std::vector<ParameterDef>(make());
    static const ParameterTable table{rows->data(), int32_t(rows->size())};
    return table;
}

/** 17 rows. */
const ParameterTable& instanceParameterTable();
/** 28 rows. */
const ParameterTable& busParameterTable();

} // namespace Sonvar
