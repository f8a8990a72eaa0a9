/*
 * Checks that slots, programs and the bank of an instance stay consistent while programs are
 * assigned, inserted, swapped, removed, stored and cloned. A slot and its program are linked from
 * both sides: the slot names the program, and the program lists the slot and keeps a program
 * processor for it if the slot has a processor of its own. The road chosen for a tree or bank
 * decides whether its edits are applied directly or recorded as actions that undoLast can take
 * back. Events are collected by an EventLog, which is a local object and so has to be removed as
 * observer before its test returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FMemoryStream.h"
#include "tests/sonvar/documents/TreeTesting.h"

namespace {

using Sonvar::BankDoc;
using Sonvar::InstanceDoc;
using Sonvar::ProgramController;
using Sonvar::ProgramDoc;
using Sonvar::SlotDoc;
using SonvarTesting::nameOf;
using SonvarTesting::Ref;
using SonvarTesting::Road;

// Holds one reference to each document given to `keep` until the test is over, so the raw pointers
// handed out by `tree` and `bankOf` stay valid through the whole test body.
struct SlotProgramBankTest : SonvarTesting::ModuleDocFixture {
    // Runs before the base fixture is destroyed, so the documents are released while the members
    // of the base still exist.
    ~SlotProgramBankTest() override {
        for (Sonvar::IObjectDoc* doc : made) doc->release();
    }
    // Takes over the caller's reference. An object passed here must not be put in a Ref as well
    // without another retain, or it would be released twice.
    template <class Doc> Doc* keep(Doc* doc) {
        made.push_back(doc);
        return doc;
    }
    InstanceDoc* tree(Road road) {
        InstanceDoc* instance = keep(SonvarTesting::newTree());
        // The tree is complete before it gets its context, so the context is attached to finished
        // slots and programs.
        instance->setObjectContext(contextFor(road));
        return instance;
    }
    /** A bank in the road's context with programs named by `names`. */
    BankDoc* bankOf(Road road, std::initializer_list<const char*> names) {
        InstanceDoc* instance = keep(new InstanceDoc);
        // The qualified name selects the ObjectDocImp version statically, so no override in a
        // derived class runs.
        instance->ObjectDocImp::setObjectContext(contextFor(road));
        auto* bank = static_cast<BankDoc*>(instance->getBank());
        for (const char* name : names) {
            Ref<ProgramDoc> program(SonvarTesting::newProgram(name, 0, 0));
            // Inserting at the current count appends, which keeps the order of `names`. The local
            // Ref lets go at the end of each pass, so the bank must hold its own reference.
            bank->_insertProgram(bank->getProgramCount(), program.p);
        }
        return bank;
    }
    // Folds order and preload flags into one list that can be compared at once: programs A and B
    // with the flag on B give {"A", "B*"}.
    static std::vector<std::string> namesIn(BankDoc& bank) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < bank.getProgramCount(); ++i)
            names.push_back(nameOf(bank.getProgram(i)) + (bank.getPreloadProgram(i) ? "*" : ""));
        return names;
    }
    std::vector<Sonvar::IObjectDoc*> made;
};

// Slots

TEST_F(SlotProgramBankTest, ProgramChangesHandOverTheProcessorAndUndoRestoresIt) {
    InstanceDoc* instance = tree(Road::kUndoable);
    auto* slot = static_cast<SlotDoc*>(instance->getSlot(0));
    auto* program = static_cast<ProgramDoc*>(instance->getBank()->getProgram(0));
    // Setting the program a slot already has must succeed without adding an action, hence the
    // count taken beforehand.
    const int32_t before = recorded();
    EXPECT_TRUE(slot->setProgram(program)) << "the current program";
    EXPECT_EQ(recorded(), before);

    // Clearing has to cut the link on both sides: the slot processor loses its program processor,
    // and the program loses that processor as well as the attached slot.
    EXPECT_TRUE(slot->setProgram(nullptr));
    EXPECT_EQ(lastTitle(), "Cleared Slot 'S0'");
    EXPECT_EQ(slot->slotProcessorAt(0)->getProgramProcessor(), nullptr);
    EXPECT_EQ(program->getProcessorCount(), 0);
    EXPECT_EQ(program->getAttachedSlotCount(), 0);
    undoLast();
    EXPECT_EQ(slot->getProgram(), program);
    // Compares the two ends with each other and not with a pointer from before the undo, so the
    // test does not demand that the same processor object returns.
    ASSERT_EQ(program->getProcessorCount(), 1);
    EXPECT_EQ(slot->slotProcessorAt(0)->getProgramProcessor(), program->getProcessor(0));

    Ref<ProgramDoc> other(SonvarTesting::newProgram("P1"));
    instance->getBank()->insertProgram(1, other.p);
    EXPECT_TRUE(slot->setProgram(other.p));
    EXPECT_EQ(lastTitle(), "Set Program 'P1' in Slot 'S0'");
    EXPECT_EQ(slot->slotProcessorAt(0)->getProgramProcessor(), other->getProcessor(0));
    EXPECT_EQ(program->getProcessorCount(), 0) << "the old program dropped the slot's processor";
}

TEST_F(SlotProgramBankTest, ASlotWithoutProcessorTakesAProgramWithoutBuilding) {
    // A slot made outside an instance has no processor here. The program then lists it as
    // attached, count 1, while its processor count stays 0.
    Ref<SlotDoc> slot(SonvarTesting::newSlot("S"));
    Ref<ProgramDoc> program(SonvarTesting::newProgram("P"));
    EXPECT_TRUE(slot->setProgram(program.p));
    EXPECT_EQ(program->getProcessorCount(), 0);
    ASSERT_EQ(program->getAttachedSlotCount(), 1);
    // The cast converts to the interface type that getAttachedSlot answers, so both sides of the
    // comparison point to the same base part of the object.
    EXPECT_EQ(program->getAttachedSlot(0), static_cast<Sonvar::ISlotDoc*>(slot.p));
    Ref<Brimvale::FAttributes> stored(new Brimvale::FAttributes);
    ASSERT_TRUE(slot->storeAttributes(*stored));
    EXPECT_TRUE(stored->hasAttribute("program"));
    slot->setProgram(nullptr);
    Ref<Brimvale::FAttributes> empty(new Brimvale::FAttributes);
    ASSERT_TRUE(slot->storeAttributes(*empty));
    EXPECT_FALSE(empty->hasAttribute("program"));
    EXPECT_EQ(slot->relayParameterData(36, nullptr, 0), 0);
}

TEST_F(SlotProgramBankTest, SlotParametersAnnounceTheirOwnMasks) {
    InstanceDoc* instance = tree(Road::kDirect);
    auto* slot = static_cast<SlotDoc*>(instance->getSlot(0));
    SonvarTesting::EventLog log;
    slot->addObserver(&log);
    // All four masks contain 0x20. Mute and solo add 0x800000000, which does not fit in 32 bits,
    // the MIDI channel adds 0x8000000, and id 23 adds nothing.
    const std::pair<int32_t, uint64_t> cases[] = {
        {SlotDoc::kMute, 0x800000020}, {SlotDoc::kSolo, 0x800000020}, {SlotDoc::kMidiChannel, 0x8000020}, {23, 0x20}};
    for (const auto& [id, mask] : cases) {
        // Emptied for each id, so the size check counts only the event caused by the next call.
        log.entries.clear();
        slot->notifyParameterChanged(id, 0);
        ASSERT_EQ(log.entries.size(), 1u) << id;
        EXPECT_EQ(log.entries[0].mask, mask) << id;
    }
    slot->removeObserver(&log);
}

TEST_F(SlotProgramBankTest, SlotsCompareProgramsByObjectInOneInstanceAndByValueAcross) {
    InstanceDoc* first = tree(Road::kDirect);
    InstanceDoc* second = keep(static_cast<InstanceDoc*>(first->clone(nullptr)));
    EXPECT_TRUE(first->isEqual(second));
    EXPECT_TRUE(first->getSlot(0)->isEqual(second->getSlot(0))) << "equal programs of two instances";
    // The twin has the same content as program 0 and the new slot has the same name as the first
    // one, so the identity of the program object is what should make the slots unequal.
    Ref<ProgramDoc> twin(static_cast<ProgramDoc*>(first->getBank()->getProgram(0)->clone(nullptr)));
    first->getBank()->insertProgram(1, twin.p);
    Ref<SlotDoc> other(SonvarTesting::newSlot("S0"));
    first->insertSlot(1, other.p);
    other->setProgram(twin.p);
    EXPECT_FALSE(first->getSlot(0)->isEqual(other.p)) << "two program objects in one instance";
}

// Programs

TEST_F(SlotProgramBankTest, OneProgramProcessorPerPlayingSlotAndPositionsShift) {
    InstanceDoc* instance = tree(Road::kDirect);
    auto* program = static_cast<ProgramDoc*>(instance->getBank()->getProgram(0));
    Ref<SlotDoc> second(SonvarTesting::newSlot("S1"));
    instance->insertSlot(1, second.p);
    second->setProgram(program);
    auto* first = static_cast<SlotDoc*>(instance->getSlot(0));
    EXPECT_EQ(program->indexOfSlotProcessor(first), 0);
    EXPECT_EQ(program->indexOfSlotProcessor(second.p), 1);
    // Asking again for a slot that already has a processor must return the existing one; the count
    // of 2 below confirms that none was added.
    EXPECT_EQ(program->acquireSlotProcessor(second.p), program->getProcessor(1)) << "acquired once";
    EXPECT_EQ(program->getProcessorCount(), 2);
    // When the first slot leaves, the second one's processor moves from position 1 to 0 but
    // remains the same object. A stored position is therefore stale after any release, while the
    // pointer still holds.
    Sonvar::ModuleProcessor* kept = program->getProcessor(1);
    EXPECT_TRUE(first->setProgram(nullptr));
    EXPECT_EQ(program->indexOfSlotProcessor(second.p), 0);
    EXPECT_EQ(program->getProcessor(0), kept);
    EXPECT_EQ(program->releaseSlotProcessor(first), 0) << "none kept for it";
    // Attached slots: a duplicate stays a duplicate, one detach removes one.
    program->attachSlot(second.p);
    EXPECT_EQ(program->getAttachedSlotCount(), 2);
    program->detachSlot(second.p);
    EXPECT_EQ(program->getAttachedSlotCount(), 1);
}

TEST_F(SlotProgramBankTest, NewProgramsAndOlderStatesGetTheirOwnDefaults) {
    // Reads the six parameters in a fixed order: 35, 0x10019, 62, 63, 57, 41. Every expected
    // vector below follows it. Parameter 63 is converted to its plain value, so its entry is not a
    // normalized one.
    const auto six = [](ProgramDoc& program) {
        Sonvar::ModuleController* c = program.getModuleController();
        return std::vector<double>{c->normalizedValue(35),
                                   c->normalizedValue(0x10019),
                                   c->normalizedValue(62),
                                   c->normalizedToPlain(63, c->normalizedValue(63)),
                                   c->normalizedValue(57),
                                   c->normalizedValue(41)};
    };
    Ref<ProgramDoc> fresh(new ProgramDoc);
    // These are the values of a new program. The older defaults in the table below are the
    // opposite in all six places, so a parameter that was missed shows up.
    EXPECT_EQ(six(*fresh), (std::vector<double>{1.0, 1.0, 0.0, 1.0, 0.0, 1.0}));

    // A state that stores none of the six (another module's), and one that stores 35.
    Ref<Brimvale::FMemoryStream> none(new Brimvale::FMemoryStream);
    Ref<Sonvar::ModuleController> other(SonvarTesting::newTestController());
    ASSERT_EQ(other->writeParameterState(none.p, nullptr), Brimvale::kResultOk);
    Ref<Brimvale::FMemoryStream> with35(new Brimvale::FMemoryStream);
    fresh->getModuleController()->setNormalizedValue(35, 0.7);
    ASSERT_EQ(fresh->getModuleController()->writeParameterState(with35.p, nullptr), Brimvale::kResultOk);
    struct Case {
        const char* name;
        Brimvale::FMemoryStream* state;
        bool context;
        bool param41Stored;
        std::vector<double> expected;
    };
    // The state lacks all six, so the first five always flip to their older defaults. Parameter 41
    // flips from 1.0 to 0.0 too, unless a context says it was not stored yet: then it keeps 1.0,
    // as in the second case. Without a context it is treated as stored.
    const Case cases[] = {
        {"no context", none.p, false, true, {0.0, 0.0, 1.0, 0.0, 1.0, 0.0}},
        {"41 not stored yet", none.p, true, false, {0.0, 0.0, 1.0, 0.0, 1.0, 1.0}},
        {"41 stored", none.p, true, true, {0.0, 0.0, 1.0, 0.0, 1.0, 0.0}},
    };
    for (const Case& c : cases) {
        Ref<ProgramDoc> program(new ProgramDoc);
        if (c.context) program->ObjectDocImp::setObjectContext(direct.p);
        direct->layerParam41Stored = c.param41Stored;
        // The cases share one stream, and the previous pass has left it at its end.
        c.state->rewind();
        auto* controller = static_cast<ProgramController*>(program->getModuleController());
        ASSERT_EQ(controller->readParameterState(c.state), Brimvale::kResultOk) << c.name;
        EXPECT_EQ(six(*program), c.expected) << c.name;
        program->ObjectDocImp::setObjectContext(nullptr);
    }
    direct->layerParam41Stored = true;
    // This state was written by a program controller, so it holds 62 as well. Had the older
    // defaults been applied, 62 would read 1.0 and not 0.0.
    Ref<ProgramDoc> stored(new ProgramDoc);
    with35->rewind();
    ASSERT_EQ(stored->getModuleController()->readParameterState(with35.p), Brimvale::kResultOk);
    EXPECT_NEAR(stored->getModuleController()->normalizedValue(35), 0.7, 1e-6) << "a stored value stays";
    EXPECT_EQ(stored->getModuleController()->normalizedValue(62), 0.0) << "also stored by then";

    Ref<ProgramDoc> failed(new ProgramDoc);
    Ref<Brimvale::FMemoryStream> broken(new Brimvale::FMemoryStream);
    // Four bytes that form no valid state make the read fail. The older defaults may be applied
    // only after a successful read, so the program must keep the values of a new one.
    int32_t garbage = 7;
    broken->writeRaw(&garbage, 4);
    broken->rewind();
    EXPECT_NE(failed->getModuleController()->readParameterState(broken.p), Brimvale::kResultOk);
    EXPECT_EQ(six(*failed), (std::vector<double>{1.0, 1.0, 0.0, 1.0, 0.0, 1.0})) << "no older defaults applied";
}

// Bank

TEST_F(SlotProgramBankTest, BankEditsClampAndUndoByTheAnsweredIndex) {
    for (Road road : {Road::kDirect, Road::kUndoable}) {
        SCOPED_TRACE(SonvarTesting::roadName(road));
        BankDoc* bank = bankOf(road, {});
        Ref<ProgramDoc> a(SonvarTesting::newProgram("A", 0, 0));
        Ref<ProgramDoc> b(SonvarTesting::newProgram("B", 0, 0));
        Ref<ProgramDoc> c(SonvarTesting::newProgram("C", 0, 0));
        Ref<ProgramDoc> d(SonvarTesting::newProgram("D", 0, 0));
        // Positions are clamped to 0 and the current count: -5 becomes 0, and 99 becomes 1, then
        // 2. The null program answers -1 and adds nothing, so the next insert at 99 lands at 3.
        EXPECT_EQ(bank->insertProgram(-5, a.p), 0);
        EXPECT_EQ(bank->insertProgram(99, b.p), 1);
        EXPECT_EQ(bank->insertProgram(99, c.p), 2);
        EXPECT_EQ(bank->insertProgram(0, nullptr), -1);
        EXPECT_EQ(bank->insertProgram(99, d.p), 3);
        if (road == Road::kUndoable) {
            EXPECT_EQ(lastTitle(), "Insert Program 'D' to Bank ''");
            // The undo has to remove position 3, the one that was answered. The requested 99 would
            // match no program.
            undoLast();
            EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"A", "B", "C"}));
        }
        // 7 is past the end on both roads: the bank holds three programs after the undo and four
        // on the direct road.
        EXPECT_FALSE(bank->replaceProgram(7, d.p));
        EXPECT_FALSE(bank->removeProgram(7));
        EXPECT_FALSE(bank->swapProgram(0, 7));
        EXPECT_FALSE(bank->setPreloadProgram(7, true));
        EXPECT_FALSE(bank->getPreloadProgram(-1));
    }
}

TEST_F(SlotProgramBankTest, UndoingARemovalOrReplacementKeepsThePreloadFlag) {
    BankDoc* bank = bankOf(Road::kUndoable, {"A", "B"});
    ASSERT_TRUE(bank->setPreloadProgram(1, true));
    EXPECT_EQ(lastTitle(), "Enable Preload of Program 'B'");
    // The removed entry takes its flag along, so the undo action has to remember the flag besides
    // the program and its position. The replacement below needs the same, because C starts without
    // one.
    EXPECT_TRUE(bank->removeProgram(1));
    undoLast();
    EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"A", "B*"}));
    Ref<ProgramDoc> c(SonvarTesting::newProgram("C", 0, 0));
    EXPECT_TRUE(bank->replaceProgram(1, c.p));
    EXPECT_EQ(lastTitle(), "Replace Program 'B' by 'C'");
    EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"A", "C"})) << "a new program has no flag";
    undoLast();
    EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"A", "B*"}));
}

TEST_F(SlotProgramBankTest, SwapsPreloadAndEventsOfTheBank) {
    BankDoc* bank = bankOf(Road::kDirect, {"A", "B"});
    SonvarTesting::EventLog log;
    bank->addObserver(&log);
    EXPECT_TRUE(bank->swapProgram(1, 1));
    EXPECT_EQ(log.of(Sonvar::ChildMovedEvent::kKind).size(), 1u) << "a swap with itself still announces";
    EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(bank->setPreloadProgram(0, true));
    EXPECT_TRUE(bank->setPreloadProgram(0, true));
    ASSERT_EQ(log.of(BankDoc::ProgramPreloadChangedEvent::kKind).size(), 1u) << "an unchanged flag is silent";
    EXPECT_EQ(log.of(BankDoc::ProgramPreloadChangedEvent::kKind)[0].mask, 0x800u);
    EXPECT_TRUE(bank->swapProgram(0, 1));
    EXPECT_EQ(namesIn(*bank), (std::vector<std::string>{"B", "A*"})) << "flags travel with their programs";
    // After the swap B is at 0, so this removes B. The call to back() in the next line relies on
    // the removal having been announced, since it is undefined on an empty list.
    EXPECT_TRUE(bank->removeProgram(0));
    EXPECT_EQ(log.of(Sonvar::ChildRemovedEvent::kKind).back().mask, 0x80000u);
    bank->removeObserver(&log);
}

TEST_F(SlotProgramBankTest, StoredBanksKeepFlagsWhereSetAndClonesKeepOrder) {
    BankDoc* bank = bankOf(Road::kDirect, {"A", "B", "C"});
    bank->setPreloadProgram(1, true);
    Ref<Brimvale::FAttributes> tree(new Brimvale::FAttributes);
    ASSERT_TRUE(bank->storeAttributes(*tree));
    Brimvale::FAttributes* programs = tree->getAttributes("programs");
    ASSERT_NE(programs, nullptr);
    // Entries are named by position, and the attribute is left out for an unset flag instead of
    // being stored as false.
    for (const char* name : {"0", "1", "2"})
        EXPECT_EQ(programs->getAttributes(name)->hasAttribute("preload"), std::string(name) == "1") << name;
    BankDoc* restored = bankOf(Road::kDirect, {});
    ASSERT_TRUE(restored->restoreAttributes(*tree));
    EXPECT_EQ(namesIn(*restored), (std::vector<std::string>{"A", "B*", "C"}));
    EXPECT_TRUE(restored->isEqual(bank));

    Ref<BankDoc> copy(static_cast<BankDoc*>(bank->clone(nullptr)));
    EXPECT_EQ(namesIn(*copy), (std::vector<std::string>{"A", "B*", "C"}));
    EXPECT_NE(copy->getProgram(0), bank->getProgram(0)) << "new program objects";
    // The copy belongs to no instance, so the test disposes it itself before the Ref releases it.
    copy->dispose();

    struct Case {
        const char* name;
        std::initializer_list<const char*> entries;
        bool restored;
        int32_t count;
    };
    // In the first case entry "0" is restored, then "2" comes where "1" is due, so the restore
    // fails but the one program stays in the bank. In the second, "x" ends the list without an
    // error and the "1" behind it is not reached, which also leaves one program.
    const Case cases[] = {{"a gap fails", {"0", "2"}, false, 1}, {"a name that is no number ends", {"0", "x", "1"}, true, 1}};
    for (const Case& c : cases) {
        Ref<Brimvale::FAttributes> list(new Brimvale::FAttributes);
        auto* entries = new Brimvale::FAttributes;
        for (const char* name : c.entries) entries->addAttributes(name, new Brimvale::FAttributes);
        // kOwned hands the reference to the list, so `entries` is not released here.
        list->setObject("programs", entries, Brimvale::FAttributes::kOwned);
        BankDoc* target = bankOf(Road::kDirect, {});
        EXPECT_EQ(target->restoreAttributes(*list), c.restored) << c.name;
        EXPECT_EQ(target->getProgramCount(), c.count) << c.name;
    }
}

} // namespace
