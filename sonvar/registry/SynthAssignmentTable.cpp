/*
 * Builds the list that links synth parameters to object paths of engine parameters, and hands it
 * to an assignment set. A Builder gathers the rows group by group: converted parameters first,
 * then bus and program, zone, MIDI modules and bus inserts. Each path is a prefix plus "/@id:" and
 * the target id in hexadecimal. The list is built once and shared, while addSynthAssignments first
 * changes the types of a few rows in the synth parameter table and then adds the whole list to the
 * set it is given.
 */
#include "sonvar/registry/SynthAssignmentTable.h"

#include <cstdio>
#include <initializer_list>

#include "brimvale/base/String.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/effects/EQModule.h"
#include "sonvar/effects/MultiDelayModule.h"
#include "sonvar/registry/SynthParameterTable.h"

namespace Sonvar {

namespace {

/** (synth id, target id) */
struct Pair {
    // In the EQ frequency list below, the second number is the EQ module's own parameter id and
    // serves to look up a definition, not to form a path.
    int32_t synthId;
    int32_t targetId;
};

constexpr const char* kProgram = "@inst/@bank/@prg:0";

// Lower case, without prefix or leading zeros: 26 becomes "1a" and 0x10006 becomes "10006". The
// cast to unsigned matches what %x expects, and eight digits with the terminator fit the buffer
// easily.
std::string hex(int32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", uint32_t(id));
    return text;
}

class Builder {
public:
    /** Targets below `prefix` ("" for the program itself). */
    void add(const std::string& prefix, std::initializer_list<Pair> pairs) {
        for (const Pair& p : pairs) rows.push_back({p.synthId, prefix + "/@id:" + hex(p.targetId)});
    }
    /** Targets of a zone component: (component << 16) | parameter, in the order of `ids`. */
    void addZone(int32_t component, std::initializer_list<int32_t> synthIds, std::initializer_list<int32_t> parameters) {
        // Pairs the two lists by position and advances through `parameters` without a length
        // check, so it must hold at least as many entries as `synthIds`. For component 11, synth
        // id 25 and parameter 2 the target is 11 << 16 | 2, and the path ends in
        // "/@0:Zone/@id:b0002".
        auto parameter = parameters.begin();
        for (int32_t id : synthIds) rows.push_back({id, zone + "/@id:" + hex(component << 16 | *parameter++)});
    }
    std::vector<SynthAssignment> rows;
    const std::string program = kProgram;
    // Members are initialised in the order of declaration, so `program` has to stay above `zone`,
    // which is made from it.
    const std::string zone = program + "/@0:Zone";
    std::string insert(const char* name) const { return program + "/@bus:0/@0:" + name; }
};

// The parameters that the layer module converts: assigned to the layer module itself.
constexpr int32_t kConverted[] = {1,   5,   7,   8,   12,  16,  19,  20,  32,  35,  36,  47,  48,
                                  51,  64,  65,  69,  96,  97,  98,  99,  100, 101, 102, 103, 104,
                                  105, 112, 128, 256, 261, 612, 615, 616, 625, 631, 680, 681, 682,
                                  683, 684, 685, 686, 687, 715, 725, 735, 760, 770, 780};

constexpr int32_t kMatrixRows = 16;
constexpr int32_t kFirstOffset = 160; // "Mod1Offset"; its depth follows, rows two ids apart
constexpr int32_t kRowOffsetTarget = 0x10010007;
constexpr int32_t kRowDepthTarget = 0x100A0002;
// One matrix row lies 0x400000 above the one before. Row 15 therefore links synth ids 190 and 191
// to 0x13C10007 and 0x13CA0002.
constexpr int32_t kRowStep = 0x400000;

void addOscillators(Builder& b) {
    // The synth ids below follow the order of these fields. Oscillator 2 is oscillator 1 plus 16
    // throughout, but oscillator 3 has no constant distance because id 622 belongs to
    // "InputLevel", so its ids are spelled out. Octave, type and wave are absent here since they
    // are in kConverted.
    const std::initializer_list<int32_t> fields = {2, 3, 4, 6, 7, 8, 10, 31, 32};
    b.addZone(11, {25, 21, 27, 17, 18, 26, 24, 23, 22}, fields);
    b.addZone(12, {41, 37, 43, 33, 34, 42, 40, 39, 38}, fields);
    b.addZone(13, {621, 617, 624, 613, 614, 623, 620, 619, 618}, fields);
}

void addZone(Builder& b) {
    b.addZone(52, {4, 3, 13}, {8, 9, 10});
    b.addZone(51, {11, 14, 9, 10}, {12, 20, 30, 31});
    addOscillators(b);
    b.addZone(0, {49, 50, 622}, {101, 104, 111});
    b.addZone(14, {55, 56, 57, 54}, {1, 2, 3, 10});
    b.addZone(15, {52, 53}, {2, 3});
    b.addZone(20, {66, 67, 70, 71, 68}, {2, 3, 5, 6, 63});
    b.addZone(50, {80, 81}, {1, 20});
    // Zone components 1 and 2 take the synth's LFO 3 and LFO 4. LFO 1 and 2 go to the two MonoLFO
    // modules in addModules instead.
    const std::initializer_list<int32_t> lfo = {2, 3, 4, 5, 6, 11, 20, 21};
    b.addZone(1, {627, 628, 629, 626, 630, 638, 136, 137}, lfo);
    b.addZone(2, {633, 634, 635, 632, 636, 637, 138, 139}, lfo);
    for (int32_t r = 0; r < kMatrixRows; ++r) {
        b.add(b.zone, {{kFirstOffset + 2 * r, kRowOffsetTarget + r * kRowStep}});
        b.add(b.zone, {{kFirstOffset + 2 * r + 1, kRowDepthTarget + r * kRowStep}});
    }
    // The depths of the three arpeggiator controllers use the same matrix spacing further up:
    // 0x160A0002 is kRowDepthTarget plus 24 steps, so these are rows 24 to 26 counted from zero.
    b.add(b.zone, {{1118, 0x160A0002}, {1119, 0x164A0002}, {1120, 0x168A0002}});
}

void addModules(Builder& b) {
    b.add(b.program + "/@0:MonoLFO 1", {{114, 0x2}, {115, 0x3}, {140, 0x4}, {113, 0x5}, {141, 0x6}, {118, 0x14}, {119, 0x15}});
    b.add(b.program + "/@0:MonoLFO 2", {{130, 0x2}, {131, 0x3}, {142, 0x4}, {129, 0x5}, {143, 0x6}, {134, 0x14}, {135, 0x15}});
    b.add(b.program + "/@0:Arpello",
          {{1102, 0x3},  {1113, 0x4},  {1106, 0x5},  {1109, 0xa},  {1110, 0xb},  {1111, 0xc},  {1104, 0xd},
           {1105, 0xe},  {1115, 0xf},  {1114, 0x10}, {1123, 0x11}, {1100, 0x12}, {1116, 0x14}, {1103, 0x15},
           {1121, 0x21}, {1122, 0x22}, {1101, 0x66}, {1117, 0x67}, {1107, 0x8c}, {1108, 0x96}, {1112, 0xa2}});
}

void addInserts(Builder& b) {
    b.add(b.insert("Mod"), {{258, 0x2}, {257, 0x5}, {260, 0x6}, {259, 0xb}, {262, 0xf}, {263, 0x11}, {264, 0x12}});
    b.add(b.insert("Vintage Ensemble"),
          {{270, 0x1}, {274, 0x2}, {275, 0x3}, {273, 0x4}, {271, 0x5}, {272, 0x6}, {276, 0xc}});
    b.add(b.insert("Delay"), {{519, 0x12}, {513, 0x14}, {516, 0x17}, {535, 0x18}, {514, 0x19}, {515, 0x1a},
                              {511, 0x1b}, {517, 0x1d}, {518, 0x1e}, {512, 0x7f02}});
    b.add(b.insert("Reverb"), {{532, 0x0}, {521, 0x1}, {523, 0x8}, {524, 0x9}, {525, 0xa}, {526, 0xb}, {527, 0xc},
                               {522, 0xd}, {528, 0x10}, {520, 0x15}, {529, 0x16}, {530, 0x17}, {531, 0x18}});
    b.add(b.insert("EQ"), {{640, 0x7f02}});
    for (int32_t band = 0; band < 4; ++band) {
        const int32_t first = 641 + 4 * band; // enable, gain, frequency, Q
        const int32_t target = 4 * band;       // enable, frequency, gain, Q
        // Gain and frequency change places between the two sides. For band 1 the pairs are 645 to
        // 4, 647 to 5, 646 to 6 and 648 to 7; kEqFrequencies relies on the same match of 647 and
        // 5.
        b.add(b.insert("EQ"), {{first, target}, {first + 2, target + 1}, {first + 1, target + 2}, {first + 3, target + 3}});
    }
    b.add(b.insert("Phaser"), {{669, 0x0}, {660, 0x1}, {664, 0x2}, {667, 0x3}, {668, 0x4}, {666, 0x5}, {661, 0xf},
                               {662, 0x10}, {663, 0x11}, {665, 0x13}, {659, 0x7f02}});
    b.add(b.insert("Resonator"), {{708, 0x1}, {709, 0x3}, {790, 0x4}});
    for (int32_t band = 0; band < 3; ++band) {
        const int32_t first = 710 + 10 * band;
        const int32_t target = 0xa + 10 * band;
        // Offset 5 is left out because ids 715, 725 and 735 are in kConverted and go to the layer
        // module. The LFO loop starts at 761 for the same reason: 760, 770 and 780 are converted.
        b.add(b.insert("Resonator"), {{first, target},
                                      {first + 1, target + 1},
                                      {first + 2, target + 2},
                                      {first + 3, target + 3},
                                      {first + 4, target + 4},
                                      {first + 6, target + 6}});
    }
    for (int32_t lfo = 0; lfo < 3; ++lfo) {
        const int32_t first = 761 + 10 * lfo;
        const int32_t target = 0x6f + 10 * lfo;
        b.add(b.insert("Resonator"),
              {{first, target}, {first + 1, target + 1}, {first + 2, target + 2}, {first + 3, target + 3}, {first + 4, target + 4}});
    }
}

std::vector<SynthAssignment> buildRows() {
    Builder b;
    // A converted parameter keeps its own synth id as the target id, only written in hexadecimal:
    // 256 becomes "@plug/@id:100".
    for (int32_t id : kConverted) b.rows.push_back({id, "@plug/@id:" + hex(id)});
    b.add(b.program + "/@bus:0", {{0, 0xa}});
    b.add(b.program, {{2, 0x10006}, {6, 0x10018}});
    addZone(b);
    addModules(b);
    addInserts(b);
    return b.rows;
}

/** The synth row of `id` takes `def`'s type (and its default when asked); nothing without both. */
void adoptType(int32_t id, const ParameterDef* def, bool withDefault) {
    // The change is made in the shared synth table itself, so it is seen by everything that reads
    // the row later. Running it again writes the same values.
    auto* row = const_cast<ParameterDef*>(findSynthParameter(id));
    if (row == nullptr || def == nullptr || def->type == nullptr) return;
    row->type = def->type;
    if (withDefault) row->defaultNormalized = def->defaultNormalized;
}

constexpr int32_t kDelayTimeLR = 515;
constexpr int32_t kDelayTimeLRTarget = 26;
constexpr Pair kEqFrequencies[] = {{643, 1}, {647, 5}, {651, 9}, {655, 13}};

} // namespace

const std::vector<SynthAssignment>& synthAssignments() {
    static const std::vector<SynthAssignment> rows = buildRows();
    return rows;
}

void addSynthAssignments(ParameterAssignmentsSetDoc& set) {
    // "DelayTimeLR" takes over the type only: its normalised default stays as the synth table set
    // it and is read on the new type from here on. Target 26 is the 0x1a that the "Delay" insert
    // uses for id 515.
    adoptType(kDelayTimeLR, findMultiDelayParameterDef(kDelayTimeLRTarget), false);
    for (const Pair& eq : kEqFrequencies) adoptType(eq.synthId, findEQParameterDef(eq.targetId), true);
    for (const SynthAssignment& row : synthAssignments())
        set.addAssignment(row.synthId, Brimvale::String(row.path.c_str()));
}

} // namespace Sonvar
