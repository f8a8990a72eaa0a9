/*
 * Builds three parameter tables: the quick controls, the SNA controls and the MIDI controller
 * filters. Each accessor creates its table on first use through tableOnce and returns the same one
 * afterwards. The rows take their types from the shared set, and numbered runs get their keys from
 * numberedRow.
 */
#include "sonvar/registry/LayerComponentTables.h"

#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

constexpr int32_t kReported = 0x2000000;
constexpr int32_t kText = 0x100000;
constexpr int32_t kHasIncrement = 0x8000000;
constexpr int32_t kQuickControls = 11;

// Makes 34 rows in blocks with spaced ids: values 1-11, names 100-110, the overall bypass 200 and
// single bypasses 300-310. Control 3 thus owns ids 3, 102 and 302. The gaps leave room for up to
// 99 controls before the blocks meet.
std::vector<ParameterDef> makeQuickControlRows() {
    const SharedParameterTypes& s = sharedParameterTypes();
    std::vector<ParameterDef> rows;
    for (int32_t n = 1; n <= kQuickControls; ++n) {
        rows.push_back(numberedRow(n, nullptr, "QC", n, s.typePercent100, kHasIncrement, 0.5));
        // numberedRow takes no step size, so it is set on the row just added.
        rows.back().stepSize = 0.5;
    }
    for (int32_t n = 1; n <= kQuickControls; ++n) rows.push_back(numberedRow(99 + n, nullptr, "Name", n, s.typeString, kText, 0));
    rows.push_back(tableRow(200, u"Bypass", "Bypass", s.typeOffOn, kReported, 0));
    for (int32_t n = 1; n <= kQuickControls; ++n)
        rows.push_back(numberedRow(299 + n, nullptr, "Bypass", n, s.typeOffOn, kReported, 0));
    return rows;
}

std::vector<ParameterDef> makeSnaControlRows() {
    const SharedParameterTypes& s = sharedParameterTypes();
    std::vector<ParameterDef> rows;
    // Ids 1-8 hold the names, so the bypass row sits at 9 and a ninth name would need another id.
    for (int32_t n = 1; n <= 8; ++n)
        rows.push_back(numberedRow(n, "Parameter Name", "Name", n, s.typeString, kText, 0));
    rows.push_back(tableRow(9, u"Bypass SNA", "SNABypass", s.typeOffOn, kReported, 0));
    return rows;
}

std::vector<ParameterDef> makeMidiControllerFilterRows() {
    struct Row {
        const char16_t* title;
        const char* key;
    };
    static constexpr Row kRows[] = {
        {u"Filter Pitch Bend", "PitchBend"},   {u"Filter Modulation Wheel", "ModWheel"},
        {u"Filter Aftertouch", "Aftertouch"},  {u"Filter Foot Switches", "FootSwitches"},
        {u"Filter Volume", "Volume"},          {u"Filter Expression", "Expression"},
        {u"Filter Pan", "Pan"},                {u"Filter Foot Controller", "Foot"},
        {u"Filter Sustain Pedal", "SusPedal"}, {u"Filter Program Change", "PrgChange"},
    };
    std::vector<ParameterDef> rows;
    // Ids follow array position, from 1 for "PitchBend" to 10 for "PrgChange". Inserting or
    // reordering entries renumbers the ones behind them; appending leaves existing ids alone. The
    // keys are literals and need no keptKey.
    int32_t id = 1;
    for (const Row& row : kRows) rows.push_back(tableRow(id++, row.title, row.key, sharedParameterTypes().typeOffOn, 0, 0));
    return rows;
}

} // namespace

const ParameterTable& quickControlParameterTable() {
    return tableOnce([] { return makeQuickControlRows(); });
}

const ParameterTable& snaControlParameterTable() {
    return tableOnce([] { return makeSnaControlRows(); });
}

const ParameterTable& midiControllerFilterParameterTable() {
    return tableOnce([] { return makeMidiControllerFilterRows(); });
}

} // namespace Sonvar
