/*
 * Runs a table of document edits twice, once written straight to the documents and once through a
 * recording undo context, and demands the same answer and the same resulting tree from both. Each
 * round builds a fresh Tree, brings it to the row's starting state, and compares text snapshots
 * from stateOf before the edit, after it, after undo and after redo. Further tests lock the undo
 * stack, repeat a value that is already set, narrow a zone's key range below its crossfades, and
 * merge neighbouring edits. Recorded actions hold documents of the tree, so each round that
 * records through the shared table detaches the context and releases the actions before its Tree
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "sonvar/assignments/ZoneKeyRange.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::BusDoc;
using SonvarTesting::nameOf;
using SonvarTesting::Ref;
using SonvarTesting::Road;

/** A wavetable set with nothing to serve. */
struct EmptyWavetableSet final : Sonvar::ObjectDocBase<Sonvar::IWavetableSetDoc> {
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        // Only the wavetable-set id is listed here; answerDocInterface decides about every other
        // id.
        return Sonvar::answerDocInterface(this, static_cast<Sonvar::IWavetableSetDoc*>(this), iid,
                                          {Sonvar::IWavetableSetDoc::iid}, obj);
    }
    Sonvar::IObjectDoc* clone(Sonvar::IObjectDoc*) override { return new EmptyWavetableSet; }
    // Equality is identity, so a clone compares unequal to its source.
    bool isEqual(Sonvar::IObjectDoc* other) override { return other == this; }
    // This and the methods below answer fixed values. The tests use a set only as something a zone
    // can point to, checking it for null or comparing the pointer, so no controller or processor
    // is needed behind it.
    bool requestControllerUpdate(int32_t, uint32_t) override { return false; }
    void notifyParameterChanged(int32_t, uint32_t) override {}
    int32_t relayParameterValue(int32_t, uint32_t, double) override { return 0; }
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 0; }
    bool createProcessor(int32_t) override { return true; }
    bool releaseProcessor(int32_t, bool) override { return true; }
};

/** An instance playing program "P0" in slot "S0"; the program holds layer "P0/L0" with zone
    "P0/L0.0", MIDI modules "M0" and "M1", and busses "B" (with insert "E") and "Aux". */
struct Tree {
    // Members are initialised in the order they are declared, and the ones below depend on those
    // above: program reads instance, the add functions use program, addEffect uses bus, and kept
    // copies the finished pointers. Moving a line above what it uses would read an uninitialised
    // pointer.
    Sonvar::InstanceDoc* instance = SonvarTesting::newTree(1, 1);
    Sonvar::ProgramDoc* program = static_cast<Sonvar::ProgramDoc*>(instance->getBank()->getProgram(0));
    Sonvar::LayerDoc* layer = static_cast<Sonvar::LayerDoc*>(program->getSubLayer(0));
    Sonvar::ZoneDoc* zone = static_cast<Sonvar::ZoneDoc*>(layer->getZone(0));
    Sonvar::MidiModuleDoc* m0 = addModule("M0");
    Sonvar::MidiModuleDoc* m1 = addModule("M1");
    BusDoc* bus = addBus("B");
    BusDoc* aux = addBus("Aux");
    Sonvar::EffectModuleDoc* effect = addEffect();
    Ref<EmptyWavetableSet> wavetables{new EmptyWavetableSet};

    /** Edits take these out of the tree; the tree's own references keep them readable. */
    std::vector<Sonvar::IObjectDoc*> kept{layer, zone, m0, m1, bus, aux, effect};

    // Takes one extra reference per kept document, balanced by the loop in the destructor. The
    // program is not in the list because no row takes it out of the bank; clearing a slot's
    // program only changes the slot.
    Tree() {
        for (Sonvar::IObjectDoc* doc : kept)
            doc->retain();
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;
    // The instance is disposed and let go first and the kept documents last, so those pointers
    // stay valid through the teardown even if an edit had already taken the document out of the
    // tree.
    ~Tree() {
        instance->dispose();
        instance->release();
        for (Sonvar::IObjectDoc* doc : kept)
            doc->release();
    }
    Sonvar::MidiModuleDoc* addModule(const char* name) {
        // The local Ref gives up its reference on return, so the returned raw pointer relies on
        // the program holding the module. Tests attach an object context only after the Tree is
        // built, so none of this construction is recorded as an edit.
        Ref<Sonvar::MidiModuleDoc> module(new Sonvar::MidiModuleDoc);
        module->setName(Brimvale::String(name));
        program->_insertMidiModule(program->getMidiModuleCount(), module.p);
        return module.p;
    }
    BusDoc* addBus(const char* name) {
        Ref<BusDoc> made(SonvarTesting::newBus(name));
        program->_insertBus(program->getBusCount(), made.p);
        return made.p;
    }
    Sonvar::EffectModuleDoc* addEffect() {
        // Needs bus to exist already, because the effect goes into its first insert place.
        Ref<Sonvar::EffectModuleDoc> made(SonvarTesting::newEffect("E"));
        bus->_insertInsert(0, made.p);
        return made.p;
    }
    // Finds a bus by pointer instead of relying on a fixed position, so the row that removes "Aux"
    // keeps working if the order of busses changes. A bus the program does not hold gives -1.
    int32_t busIndex(Sonvar::IBusDoc* wanted) const {
        for (int32_t i = 0; i < program->getBusCount(); ++i) {
            if (program->getBus(i) == wanted) return i;
        }
        return -1;
    }
};

// Joins the children's names with commas and writes "-" for a null child, so two places holding M0
// and nothing read "M0,-". A count of zero gives an empty string. The accessor is called twice for
// a non-null child, so it must have no side effects.
std::string names(int32_t count, const std::function<Sonvar::IObjectDoc*(int32_t)>& at) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += (i > 0 ? "," : "") + (at(i) != nullptr ? nameOf(at(i)) : "-");
    return text;
}
// A missing reference reads "none", which keeps it apart from the "-" that marks a missing child.
std::string nameOrNone(Sonvar::IObjectDoc* doc) {
    return doc != nullptr ? nameOf(doc) : "none";
}

/** Everything the edits below change, as text. */
std::string stateOf(Tree& t) {
    // The layer, bus, effect, module and zone are read through the Tree's own pointers and not by
    // walking down from the instance. That way their state can still be printed after an edit has
    // removed them, and a removal that also altered the removed document would show up.
    Sonvar::InstanceDoc& in = *t.instance;
    Sonvar::ProgramDoc& p = *t.program;
    std::string text = "slots " + names(in.getSlotCount(), [&in](int32_t i) { return in.getSlot(i); });
    // A slot taken out and put back realises itself once.
    for (int32_t i = 0; i < in.getSlotCount(); ++i)
        text += ":" + std::to_string(in.getSlot(i)->getProcessorCount());
    // The "remove slot" row leaves the instance without slots, so place 0 must be checked first.
    // The text then reads "-" for no slot and "none" for a slot that plays no program.
    Sonvar::ISlotDoc* s0 = in.getSlotCount() > 0 ? in.getSlot(0) : nullptr;
    text += " program " + (s0 != nullptr ? nameOrNone(s0->getProgram()) : std::string("-"));
    text += " layers " + names(p.getSubLayerCount(), [&p](int32_t i) { return p.getSubLayer(i); });
    text += " zones " + names(t.layer->getZoneCount(), [&t](int32_t i) { return t.layer->getZone(i); });
    text += " midi " + names(p.getMidiModuleCount(), [&p](int32_t i) { return p.getMidiModule(i); });
    text += " busses " + names(p.getBusCount(), [&p](int32_t i) { return p.getBus(i); });
    text += " inserts " + names(t.bus->getInsertCount(), [&t](int32_t i) { return t.bus->getInsert(i); });
    text += " out " + nameOrNone(t.bus->getAudioDest()) + " mask " + std::to_string(t.bus->getBypassMask());
    text += " send " + nameOrNone(t.effect->getSendAudioDest()) + " mask " +
            std::to_string(t.effect->getBypassMask());
    text += " m1 from " + nameOrNone(t.m1->getMidiSource());
    Sonvar::ZoneDoc& z = *t.zone;
    text += " zone from " + nameOrNone(z.getMidiSource()) + " out " + nameOrNone(z.getAudioDest());
    // Only send 1 is printed, because that is the one the "zone send" row changes; a row for
    // another send would need its own text here. The wavetable set shows only as present or
    // absent, so swapping one set for another would leave this text unchanged. The merge test
    // compares pointers for that reason.
    text += " send1 " + nameOrNone(z.getSendDest(1)) + " wavetables " +
            (z.getWavetableSet() != nullptr ? "set" : "none");
    text += " keys " + std::to_string(z.getKeyLo()) + "-" + std::to_string(z.getKeyHi());
    text += " velocities " + std::to_string(z.getVelLo()) + "-" + std::to_string(z.getVelHi());
    return text;
}

// One edit with everything expected of it. An empty prepare is allowed and skipped by the tests.
// The title and context are compared with the recorded action, so they matter on the undoable road
// only, while the answer must hold on both.
struct Row {
    const char* what;
    /** Run before the edit, on both roads alike. */
    std::function<void(Tree&)> prepare;
    // Setters with different return types are brought to one int32_t, so a single comparison
    // serves every row.
    std::function<int32_t(Tree&)> edit;
    // For setters and removals 1 means success. For inserts this is the index of the new child, so
    // 0 can be a success too: "insert sub-layer" expects 0, where a refusal would give -1.
    int32_t answer;
    const char* title;
    // Compared with the action's contextValue. The bypass mask and wavetable rows expect 2 and the
    // other rows expect 1.
    int32_t context;
    /** Inserts answer the index the child got, and -1 when refused. */
    bool answersIndex = false;
};

Sonvar::ILayerDoc* newLayer(const char* name) {
    return SonvarTesting::newLayerOf(name, 0);
}

// The table is built once and shared by the tests. Its lambdas capture nothing and work only on
// the Tree they are given, so a row can run on many trees. Titles are compared exactly and use the
// names the Tree sets up. Clearing a destination is worded differently by each kind of document: a
// bus says '--', an effect says 'none' and a zone says 'Default Bus'.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"remove insert",
         {},
         [](Tree& t) { return int32_t(t.bus->removeInsert(0)); },
         1,
         "Delete Effect 'E' from Bus 'B'",
         1},
        {"bus output",
         {},
         [](Tree& t) { return int32_t(t.bus->setAudioDest(t.aux)); },
         1,
         "Assign Output of Bus 'B' to Bus 'Aux'",
         1},
        {"bus output cleared", [](Tree& t) { t.bus->_setAudioDest(t.aux); },
         [](Tree& t) { return int32_t(t.bus->setAudioDest(nullptr)); }, 1,
         "Assign Output of Bus 'B' to Bus '--'", 1},
        {"bus bypass mask",
         {},
         [](Tree& t) { return int32_t(t.bus->setBypassMask(5)); },
         1,
         "Set bypass mask of 'B'",
         2},
        {"effect send",
         {},
         [](Tree& t) { return t.effect->setSendAudioDest(t.aux); },
         1,
         "Assign Output of 'E' to Bus 'Aux'",
         1},
        {"effect send cleared", [](Tree& t) { t.effect->_setSendAudioDest(t.aux); },
         [](Tree& t) { return t.effect->setSendAudioDest(nullptr); }, 1, "Assign Output of 'E' to Bus 'none'",
         1},
        {"effect bypass mask",
         {},
         [](Tree& t) { return t.effect->setBypassMask(3); },
         1,
         "Set bypass mask of 'E'",
         2},
        {"insert slot",
         {},
         [](Tree& t) {
             // Index 9 lies far past the end of a list that holds one slot. The expected answer 1
             // shows that the slot is appended and that the index really used is reported, not the
             // one asked for.
             Ref<Sonvar::SlotDoc> slot(SonvarTesting::newSlot("S1"));
             return t.instance->insertSlot(9, slot.p);
         },
         1,
         "Insert Slot 'S1' to Instance 'Instance'",
         1,
         true},
        {"remove slot",
         {},
         [](Tree& t) { return int32_t(t.instance->removeSlot(0)); },
         1,
         "Remove Slot 'S0' from Instance 'Instance'",
         1},
        {"move slot forward",
         [](Tree& t) {
             // With S1 and S2 added there are three slots, at indexes 0 to 2. The move to 3 names
             // the place behind the last one, and since the title counts positions from one it
             // says Position 4.
             for (const char* name : {"S1", "S2"}) {
                 Ref<Sonvar::SlotDoc> slot(SonvarTesting::newSlot(name));
                 t.instance->_insertSlot(t.instance->getSlotCount(), slot.p);
             }
         },
         [](Tree& t) { return int32_t(t.instance->moveSlot(0, 3)); }, 1, "Move Slot 'S0' to Position 4", 1},
        {"move slot back",
         [](Tree& t) {
             // Starts from the same three slots. Moving index 2 to index 0 brings S2 to the front,
             // which the title calls Position 1.
             for (const char* name : {"S1", "S2"}) {
                 Ref<Sonvar::SlotDoc> slot(SonvarTesting::newSlot(name));
                 t.instance->_insertSlot(t.instance->getSlotCount(), slot.p);
             }
         },
         [](Tree& t) { return int32_t(t.instance->moveSlot(2, 0)); }, 1, "Move Slot 'S2' to Position 1", 1},
        {"insert sub-layer",
         {},
         [](Tree& t) {
             // The Ref holds the layer only for the length of the call; after that the program, or
             // the recorded edit, has to keep it. The new layer takes index 0 and pushes "P0/L0"
             // to index 1.
             Ref<Sonvar::ILayerDoc> layer(newLayer("X"));
             return t.program->insertSubLayer(0, layer.p);
         },
         0,
         "Add Layer 'X' to 'P0'",
         1,
         true},
        {"remove sub-layer",
         {},
         [](Tree& t) { return int32_t(t.program->removeSubLayer(0)); },
         1,
         "Delete Layer 'P0/L0' from 'P0'",
         1},
        {"insert zone",
         {},
         [](Tree& t) {
             // Index 1 is directly behind the layer's only zone, so this appends.
             Ref<Sonvar::ZoneDoc> zone(SonvarTesting::newZone("Z"));
             return t.layer->insertZone(1, zone.p);
         },
         1,
         "Add Zone 'Z' to 'P0/L0'",
         1,
         true},
        {"remove zone",
         [](Tree& t) {
             // The row adds a second zone and removes that one, so the Tree's own zone stays in
             // its layer throughout.
             Ref<Sonvar::ZoneDoc> zone(SonvarTesting::newZone("Z"));
             t.layer->_insertZone(t.layer, 1, zone.p);
         },
         [](Tree& t) { return int32_t(t.layer->removeZone(1)); }, 1, "Delete Zone 'Z' from 'P0/L0'", 1},
        {"MIDI source",
         {},
         [](Tree& t) { return int32_t(t.m1->setMidiSource(t.m0)); },
         1,
         "Set MIDI Source of 'M1' to 'M0'",
         1},
        {"insert MIDI module",
         {},
         [](Tree& t) {
             // Index 1 puts the module between the two existing ones: the snapshot goes from
             // "M0,M1" to "M0,M,M1", which also checks that the order is kept.
             Ref<Sonvar::MidiModuleDoc> module(new Sonvar::MidiModuleDoc);
             module->setName(Brimvale::String("M"));
             return t.program->insertMidiModule(1, module.p);
         },
         1,
         "Insert MIDI Module 'M' to 'P0'",
         1,
         true},
        {"remove MIDI module",
         {},
         [](Tree& t) { return int32_t(t.program->removeMidiModule(0)); },
         1,
         "Remove MIDI Module 'M0' from 'P0'",
         1},
        {"insert bus",
         {},
         [](Tree& t) {
             // Inserting at the front shifts the existing busses up by one, so undo has to restore
             // their order as well as their number.
             Ref<BusDoc> bus(SonvarTesting::newBus("X"));
             return t.program->insertBus(0, bus.p);
         },
         0,
         "Insert Bus 'X' to 'P0'",
         1,
         true},
        {"remove bus",
         {},
         [](Tree& t) { return int32_t(t.program->removeBus(t.busIndex(t.aux))); },
         1,
         "Remove Bus 'Aux' from 'P0'",
         1},
        {"slot program cleared",
         {},
         [](Tree& t) { return int32_t(t.instance->getSlot(0)->setProgram(nullptr)); },
         1,
         "Cleared Slot 'S0'",
         1},
        {"slot program",
         [](Tree& t) {
             // Slot S0 already plays P0, and setting the current program again makes no edit, so a
             // second program is needed. The bank insertion may itself be recorded, which is one
             // reason the tests count actions only after prepare has run.
             Ref<Sonvar::ProgramDoc> second(SonvarTesting::newProgram("P1"));
             t.instance->getBank()->insertProgram(1, second.p);
         },
         [](Tree& t) {
             return int32_t(t.instance->getSlot(0)->setProgram(t.instance->getBank()->getProgram(1)));
         },
         1, "Set Program 'P1' in Slot 'S0'", 1},
        {"zone MIDI source",
         {},
         [](Tree& t) { return int32_t(t.zone->setMidiSource(t.m0)); },
         1,
         "Set MIDI Source of Zone 'P0/L0.0' to 'M0'",
         1},
        {"zone output",
         {},
         [](Tree& t) { return int32_t(t.zone->setAudioDest(t.bus)); },
         1,
         "Assign Output of Zone 'P0/L0.0' to Bus 'B'",
         1},
        {"zone output cleared", [](Tree& t) { t.zone->_setAudioDest(t.bus); },
         [](Tree& t) { return int32_t(t.zone->setAudioDest(nullptr)); }, 1,
         "Assign Output of Zone 'P0/L0.0' to Bus 'Default Bus'", 1},
        {"zone send",
         {},
         [](Tree& t) { return int32_t(t.zone->setSendDest(1, t.aux)); },
         1,
         "Set Send 1 Destination of Zone 'P0/L0.0' to Bus 'Aux'",
         1},
        {"zone wavetable set",
         {},
         [](Tree& t) { return int32_t(t.zone->setWavetableSet(t.wavetables.p)); },
         1,
         "Set Wavetable of Zone 'P0/L0.0'",
         2},
        {"zone key range",
         {},
         [](Tree& t) { return int32_t(t.zone->setKeyRange(36, 60)); },
         1,
         "Key Range of 'P0/L0.0' changed",
         1},
        {"zone velocity range",
         {},
         [](Tree& t) { return int32_t(t.zone->setVelRange(10, 90)); },
         1,
         "Velocity Range of 'P0/L0.0' changed",
         1},
    };
    return table;
}

// Adds nothing of its own; the recording context, its action count and the choice of context for a
// road come from the base fixture.
struct ExecuterRowsTest : SonvarTesting::ModuleDocFixture {};

// Works on a copy of the title and turns null text into an empty string, because building a
// std::string from a null pointer is undefined.
std::string titleOf(Sonvar::SelectiveActionBase* action) {
    Brimvale::String title(action->title());
    return title.text8() != nullptr ? title.text8() : "";
}

TEST_F(ExecuterRowsTest, AnEditTheUndoContextRefusesChangesNothingAndAnswersFailure) {
    for (const Row& row : rows()) {
        // A new tree for each row keeps one row's edit from becoming the next one's starting
        // point.
        Tree tree;
        tree.instance->setObjectContext(recording.p);
        if (row.prepare) row.prepare(tree);
        // Both the count and the snapshot are taken after prepare, so they describe the moment
        // just before the edit and leave out whatever the preparation recorded.
        const int32_t recordedBefore = recorded();
        const std::string start = stateOf(tree);
        // The lock covers the edit alone. Set any earlier, it could refuse steps of prepare; left
        // on, it would carry over into the next row.
        recording->stack->setLocked(true);
        EXPECT_EQ(row.edit(tree), row.answersIndex ? -1 : 0) << row.what;
        recording->stack->setLocked(false);
        EXPECT_EQ(stateOf(tree), start) << row.what;
        EXPECT_EQ(recorded(), recordedBefore) << row.what;
        // The context is detached first. Then the actions left by the preparation are released and
        // their pointers cleared, all while the tree is still alive, so the next row starts with
        // an empty list.
        tree.instance->setObjectContext(nullptr);
        for (auto* action : recording->actions)
            action->release();
        recording->actions.clear();
    }
}

TEST_F(ExecuterRowsTest, EveryEditGivesTheSameResultOnBothRoadsAndUndoesAndRedoesAsOneStep) {
    for (const Row& row : rows()) {
        // These outlive the loop over the roads: the direct pass fills them and the undoable pass
        // is measured against them.
        std::string before;
        std::string after;
        // The direct road must come first, since it supplies the reference snapshots. In the other
        // order the undoable pass would compare with empty strings.
        for (Road road : {Road::kDirect, Road::kUndoable}) {
            Tree tree;
            tree.instance->setObjectContext(contextFor(road));
            if (row.prepare) row.prepare(tree);
            const int32_t recordedBefore = recorded();
            const std::string start = stateOf(tree);
            EXPECT_EQ(row.edit(tree), row.answer) << row.what << " " << roadName(road);
            const std::string done = stateOf(tree);
            if (road == Road::kDirect) {
                before = start;
                after = done;
                // Guards the table itself. A row whose edit leaves the snapshot unchanged would
                // pass all the comparisons below without proving anything, so a new kind of edit
                // also needs its state added to stateOf.
                EXPECT_NE(before, after) << row.what << ": the edit changed nothing";
                EXPECT_EQ(recorded(), recordedBefore) << row.what;
            } else {
                EXPECT_EQ(start, before) << row.what;
                EXPECT_EQ(done, after) << row.what << ": the roads differ";
                // An ASSERT, because the next line takes the last action and that is undefined on
                // an empty list. Exactly one new action means the whole edit is a single undo
                // step, side effects included.
                ASSERT_EQ(recorded(), recordedBefore + 1) << row.what;
                Sonvar::SelectiveActionBase* action = recording->actions.back();
                EXPECT_EQ(titleOf(action), row.title) << row.what;
                EXPECT_EQ(action->contextValue, row.context) << row.what;
                // The redo below goes through executor 0 alone, which stands for the whole action
                // only if there is exactly one.
                ASSERT_EQ(action->executorCount(), 1) << row.what;
                // Undo, redo and undo again: the second roll-back shows that redo leaves the
                // executor able to undo once more, which one round would not reveal.
                action->rollBack();
                EXPECT_EQ(stateOf(tree), before) << row.what << " undone";
                EXPECT_TRUE(action->executorAt(0)->redoStep()) << row.what;
                EXPECT_EQ(stateOf(tree), after) << row.what << " redone";
                action->rollBack();
                EXPECT_EQ(stateOf(tree), before) << row.what << " undone again";
            }
            tree.instance->setObjectContext(nullptr);
            // Recorded edits hold documents of this tree.
            for (auto* recordedAction : recording->actions)
                recordedAction->release();
            recording->actions.clear();
        }
    }
}

TEST_F(ExecuterRowsTest, AValueSetterGivenTheCurrentValueAnswersSuccessAndDoesNothing) {
    // prepare puts the value in place, edit sets the same value again, and target names the
    // document that must stay silent while that happens.
    struct Same {
        const char* what;
        std::function<void(Tree&)> prepare;
        std::function<Sonvar::IObjectDoc*(Tree&)> target;
        std::function<int32_t(Tree&)> edit;
    };
    // Cases without a prepare rely on what the tree starts with: slot S0 already plays the
    // program, and the zone already spans keys and velocities 0 to 127. If those starting values
    // changed, the cases would turn into real edits and fail.
    const Same cases[] = {
        {"bus mask", [](Tree& t) { t.bus->_setBypassMask(5); }, [](Tree& t) { return t.bus; },
         [](Tree& t) { return int32_t(t.bus->setBypassMask(5)); }},
        {"effect mask", [](Tree& t) { t.effect->_setBypassMask(3); }, [](Tree& t) { return t.effect; },
         [](Tree& t) { return t.effect->setBypassMask(3); }},
        {"bus output", [](Tree& t) { t.bus->_setAudioDest(t.aux); }, [](Tree& t) { return t.bus; },
         [](Tree& t) { return int32_t(t.bus->setAudioDest(t.aux)); }},
        {"effect send", [](Tree& t) { t.effect->_setSendAudioDest(t.aux); }, [](Tree& t) { return t.effect; },
         [](Tree& t) { return t.effect->setSendAudioDest(t.aux); }},
        {"MIDI source", [](Tree& t) { t.m1->_setMidiSource(t.m0); }, [](Tree& t) { return t.m1; },
         [](Tree& t) { return int32_t(t.m1->setMidiSource(t.m0)); }},
        {"slot program",
         {},
         [](Tree& t) { return t.instance->getSlot(0); },
         [](Tree& t) { return int32_t(t.instance->getSlot(0)->setProgram(t.program)); }},
        {"zone MIDI source", [](Tree& t) { t.zone->_setMidiSource(t.m0); }, [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setMidiSource(t.m0)); }},
        {"zone output", [](Tree& t) { t.zone->_setAudioDest(t.bus); }, [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setAudioDest(t.bus)); }},
        {"zone send", [](Tree& t) { t.zone->_setSendDest(1, t.aux); }, [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setSendDest(1, t.aux)); }},
        {"zone wavetable set", [](Tree& t) { t.zone->_setWavetableSet(t.wavetables.p); },
         [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setWavetableSet(t.wavetables.p)); }},
        {"zone key range",
         {},
         [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setKeyRange(0, 127)); }},
        {"zone velocity range",
         {},
         [](Tree& t) { return t.zone; },
         [](Tree& t) { return int32_t(t.zone->setVelRange(0, 127)); }},
    };
    for (const Same& c : cases) {
        Tree tree;
        tree.instance->setObjectContext(recording.p);
        if (c.prepare) c.prepare(tree);
        const int32_t before = recorded();
        // The observer is added after prepare, so changes made there are not logged. The log is a
        // local that dies before the tree does, and has to be taken off the target again before
        // the end of the round.
        SonvarTesting::EventLog log;
        Sonvar::IObjectDoc* target = c.target(tree);
        target->addObserver(&log);
        // The answer is 1 although nothing happens: asking for the current value counts as
        // success, unlike a refusal, which answers 0.
        EXPECT_EQ(c.edit(tree), 1) << c.what;
        EXPECT_EQ(recorded(), before) << c.what;
        EXPECT_TRUE(log.entries.empty()) << c.what;
        target->removeObserver(&log);
        tree.instance->setObjectContext(nullptr);
        for (auto* action : recording->actions)
            action->release();
        recording->actions.clear();
    }
}

/** Zones whose amplifier has its two key crossfades (plain 0 … 127). */
struct CrossfadeZoneTest : SonvarTesting::ModuleDocFixture {
    // The definitions store the address of keys, so both are static and keys is declared first.
    // The lambda fills the two rows once, on the first call. A plain key number k corresponds to
    // the normalised value k/127.
    static const std::vector<Sonvar::ParameterDef>& table() {
        static Sonvar::ParameterTypeFloat keys(u"", u"", 0, 0.0, 127.0, 0.0f);
        static const std::vector<Sonvar::ParameterDef> defs = [] {
            std::vector<Sonvar::ParameterDef> rows(2);
            rows[0].set(Sonvar::kZoneCrossfadeLoKeyId, u"Crossfade LoKey", "XFadeLoKey", &keys, 0, 0, 0.0,
                        0.0);
            rows[1].set(Sonvar::kZoneCrossfadeHiKeyId, u"Crossfade HiKey", "XFadeHiKey", &keys, 0, 0, 0.0,
                        0.0);
            return rows;
        }();
        return defs;
    }
    // Registers the factory before a test body runs, because createModule is asked for a module by
    // this same pair of ids.
    CrossfadeZoneTest() {
        Sonvar::registerModuleFactory(
            new SonvarTesting::TestModuleFactory(kClassId, kControllerId, "FadeZone", table()));
    }
    static constexpr Brimvale::FUID kClassId{0xD0C70031, 0x11, 0x22, 0x33};
    static constexpr Brimvale::FUID kControllerId{0xD0C70032, 0x11, 0x22, 0x33};
};

TEST_F(CrossfadeZoneTest, AKeyRangeNarrowerThanBothCrossfadesShortensThemAndUndoesStepByStep) {
    struct Case {
        // The names are close: lo and hi are the crossfades before the change, while low and high
        // are the new key range.
        int32_t lo, hi, low, high;
        int32_t newLo, newHi;
        // Undo steps recorded on the undoable road: one for the range and one more for each
        // crossfade that had to shrink.
        int32_t steps;
    };
    // In these cases the high fade is cut to the width of the range first, and the low fade gets
    // what is left. Range 60 to 70 has width 10, so high 20 becomes 10 and low 10 becomes 0, which
    // makes three steps. Range 60 to 80 has width 20, so high 5 stays and low 30 becomes 15, which
    // makes two. In the third case 40 + 80 = 120 fits into 126, so only the range changes.
    const Case cases[] = {
        {10, 20, 60, 70, 0, 10, 3},  // the high fade alone is wider than the range
        {30, 5, 60, 80, 15, 5, 2},   // the low fade gives way
        {40, 80, 0, 126, 40, 80, 1}, // both fit
        {0, 0, 64, 64, 0, 0, 1},
    };
    for (const Case& c : cases) {
        for (Road road : {Road::kDirect, Road::kUndoable}) {
            // This newLayer takes a road and comes from the test support; it is not the helper
            // above that takes a name.
            Ref<Sonvar::LayerDoc> layer(newLayer(road));
            Ref<Sonvar::ZoneDoc> zone(new Sonvar::ZoneDoc);
            zone->setName(Brimvale::String("Z"));
            ASSERT_TRUE(zone->createModule(kClassId, kControllerId));
            layer->_insertZone(layer.p, 0, zone.p);
            zone->_setKeyRange(0, 127);
            Sonvar::ModuleController* controller = zone->getModuleController();
            // The controller takes normalised values, so the key count is divided by the top of
            // the 0 to 127 range.
            controller->setNormalizedValue(Sonvar::kZoneCrossfadeLoKeyId, c.lo / 127.0);
            controller->setNormalizedValue(Sonvar::kZoneCrossfadeHiKeyId, c.hi / 127.0);
            // Counted after the starting range and fades are written, so only the steps of the
            // call under test are compared with the case.
            const int32_t before = recorded();
            ASSERT_TRUE(Sonvar::setKeyRangeKeepingCrossfades(zone.p, c.low, c.high));
            // Reads the plain value and rounds it, since the way through a normalised fraction
            // need not return an exact whole number.
            const auto fade = [&zone](int32_t id) { return int32_t(std::lround(zone->getParamPlain(id))); };
            EXPECT_EQ(fade(Sonvar::kZoneCrossfadeLoKeyId), c.newLo) << c.lo << "/" << c.hi << roadName(road);
            EXPECT_EQ(fade(Sonvar::kZoneCrossfadeHiKeyId), c.newHi) << c.lo << "/" << c.hi << roadName(road);
            EXPECT_EQ(zone->getKeyLo(), c.low);
            EXPECT_EQ(zone->getKeyHi(), c.high);
            if (road == Road::kUndoable) {
                ASSERT_EQ(recorded() - before, c.steps) << c.lo << "/" << c.hi;
                // Undoes exactly as many steps as were counted. Only when all of them are gone do
                // the old fades and the full range up to key 127 have to be back.
                for (int32_t s = 0; s < c.steps; ++s)
                    undoLast();
                EXPECT_EQ(fade(Sonvar::kZoneCrossfadeLoKeyId), c.lo);
                EXPECT_EQ(fade(Sonvar::kZoneCrossfadeHiKeyId), c.hi);
                EXPECT_EQ(zone->getKeyHi(), 127);
            }
            layer->dispose();
        }
    }
    // A null zone is refused with false instead of being dereferenced.
    EXPECT_FALSE(Sonvar::setKeyRangeKeepingCrossfades(nullptr, 0, 1));
}

TEST_F(ExecuterRowsTest, MasksAndWavetableSetsMergeLaterEditsOfTheirOwnDocumentUntilRecorded) {
    Tree tree;
    tree.instance->setObjectContext(recording.p);
    Ref<EmptyWavetableSet> second(new EmptyWavetableSet);
    // The eight edits become actions 0 to 7 in this order: masks 1 and 2 on the bus, mask 4 on the
    // other bus, mask 8 on the first, two wavetable sets, and two outputs. The indexes below refer
    // to this order, so adding an edit in between would shift them.
    ASSERT_TRUE(tree.bus->setBypassMask(1));
    ASSERT_TRUE(tree.bus->setBypassMask(2));
    ASSERT_TRUE(tree.aux->setBypassMask(4));
    ASSERT_TRUE(tree.bus->setBypassMask(8));
    ASSERT_TRUE(tree.zone->setWavetableSet(tree.wavetables.p));
    ASSERT_TRUE(tree.zone->setWavetableSet(second.p));
    ASSERT_TRUE(tree.bus->setAudioDest(tree.aux));
    ASSERT_TRUE(tree.bus->setAudioDest(nullptr));
    ASSERT_EQ(recorded(), 8);
    // Each action here holds one executor, so an action's index is enough to reach it.
    const auto executer = [this](int32_t i) { return recording->actions[size_t(i)]->executorAt(0); };
    EXPECT_EQ(executer(0)->merge(executer(1)), 1) << "a later mask of the same bus";
    EXPECT_EQ(executer(0)->merge(executer(2)), 0) << "another bus";
    EXPECT_EQ(executer(0)->merge(executer(4)), 0) << "another kind";
    EXPECT_EQ(executer(4)->merge(executer(5)), 1) << "a later set of the same zone";
    EXPECT_EQ(executer(6)->merge(executer(7)), 0) << "outputs never merge";
    // Executor 3 is a mask edit of the same bus and would otherwise qualify; closing it is what
    // makes the merge fail.
    executer(3)->setClosed(true);
    EXPECT_EQ(executer(0)->merge(executer(3)), 0) << "a recorded one";
    // The merged step undoes to the mask before the first and redoes to the later one's.
    recording->actions[0]->rollBack();
    // The bus stood at 8 after the last mask edit, yet rolling back action 0 alone gives 0. The
    // executor writes back the value it remembered from before the first edit and does not step
    // back from the current one.
    EXPECT_EQ(tree.bus->getBypassMask(), 0);
    EXPECT_TRUE(executer(0)->redoStep());
    EXPECT_EQ(tree.bus->getBypassMask(), 2);
    recording->actions[4]->rollBack();
    // No set was assigned before edit 4, so undoing the merged step clears the zone's set
    // completely and does not stop at the first one.
    EXPECT_EQ(tree.zone->getWavetableSet(), nullptr);
    EXPECT_TRUE(executer(4)->redoStep());
    // The cast gives the interface pointer of the second set, so like is compared with like.
    EXPECT_EQ(tree.zone->getWavetableSet(), static_cast<Sonvar::IWavetableSetDoc*>(second.p));
    tree.instance->setObjectContext(nullptr);
    for (auto* action : recording->actions)
        action->release();
    recording->actions.clear();
}

} // namespace
