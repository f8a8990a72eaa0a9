/*
 * Feeds hand-built note events to a ZoneManager and checks its key tables, the events it
 * generates, the zones it activates and the order in which it runs its parts. Pass supplies an
 * owner layer, a voice rig and one input list; its run() plays a 64-sample block, and the tests
 * then read that same list, because the manager adds its retrigger and legato events to it. Held
 * keys and active zones carry over from block to block. Zones are reference counted, and the tests
 * unregister them before giving up their own reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/LayerProcessor.h"
#include "sonvar/core/MidiModuleProcessor.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/ZoneManager.h"
#include "tests/sonvar/core/VoiceTesting.h"
#include "tests/sonvar/voice/ZoneTreeTesting.h"

namespace {

using Brimvale::Kmx::Event;
using Sonvar::BlockContext;
using Sonvar::EventList;
using Sonvar::LayerProcessor;
using Sonvar::MidiModuleProcessor;
using Sonvar::ZoneManager;
using zonetest::ConstantZone;
using zonetest::noteOff;
using zonetest::noteOn;

/** A zone with its range, held by the test. */
struct Zone {
    // Holds the reference that comes with `new` until the destructor gives it back, so a Zone must
    // not be copied: both copies would release it. A Zone declared after its manager is destroyed
    // first, which is why the tests unregister it by hand before the scope ends.
    Zone(int32_t low, int32_t high) : zone(new ConstantZone) { zone->setKeyRange(low, high); }
    ~Zone() { zone->release(); }
    ConstantZone* zone;
};

// Walks the node list of each key from low to high, so the result is sorted and front() is the
// lowest key. A key is added once per node, so a zone entered twice under one key would show up as
// a larger size.
std::vector<int32_t> keysOf(const Sonvar::KeyZoneTable& table, const ConstantZone* zone) {
    std::vector<int32_t> keys;
    for (int32_t key = 0; key < Sonvar::KeyZoneTable::kKeys; ++key) {
        for (const Sonvar::ZoneKeyNode* node = table.first(key); node != nullptr; node = node->next)
            if (node->zone == zone) keys.push_back(key);
    }
    return keys;
}

TEST(ZoneManagerTest, ZonesAreEnteredInTheKeysOfTheirClampedRange) {
    struct Case {
        int32_t low, high;
        size_t keys;
        int32_t first;
    };
    // -5..2 is clamped to 0..2 and gives three keys from 0; 120..200 is clamped to 120..127 and
    // gives eight. The reversed range 70..60 gives no key at all, yet the zone still counts as
    // registered.
    for (const Case& c : {Case{60, 60, 1, 60}, Case{-5, 2, 3, 0}, Case{120, 200, 8, 120}, Case{70, 60, 0, -1},
                          Case{0, 127, 128, 0}}) {
        ZoneManager manager;
        Zone z(c.low, c.high);
        manager.registerZone(z.zone);
        const std::vector<int32_t> keys = keysOf(manager.ownKeyTable(), z.zone);
        EXPECT_EQ(keys.size(), c.keys) << c.low << ".." << c.high;
        // The reversed range leaves the vector empty, and front() on an empty vector is undefined.
        if (!keys.empty()) {
            EXPECT_EQ(keys.front(), c.first);
        }
        EXPECT_EQ(manager.registeredZones(), 1);
        manager.unregisterZone(z.zone);
        EXPECT_TRUE(keysOf(manager.ownKeyTable(), z.zone).empty());
        EXPECT_EQ(manager.registeredZones(), 0);
        EXPECT_EQ(manager.ownKeyTable().count, 0);
    }
}

/** A manager with an owner and its input list for one 64-sample block. */
struct Pass {
    // The rig is built here and not in a member initialiser, so that the constant voices are
    // registered before it exists. The owner and the input list have initialisers of their own and
    // are ready when this body uses them.
    Pass() {
        zonetest::registerConstantVoices();
        rig = std::make_unique<voicetest::VoiceRig>(8);
        context.voiceManager = rig->root;
        manager.setOwner(owner);
        context.processData.numSamples = 64;
        context.processData.inputEvents = &input;
    }
    // Clearing the list first drops the events the manager added in the block before, so the
    // checks see one block only. The context is a member, and its start moves on by the same 64
    // samples that numSamples announces.
    void run(const std::vector<Event>& events) {
        input.clear();
        for (Event event : events) input.addEvent(event);
        manager.process(context);
        context.blockStart += 64;
        rig->nextBlock();
    }
    // Gives (sample offset, target key) pairs in list order. The key comes from targetKey(), as a
    // retrigger names the key to sound again apart from its pitch field.
    std::vector<std::pair<int32_t, int32_t>> retriggers() {
        std::vector<std::pair<int32_t, int32_t>> found;
        for (int32_t i = 0; i < input.eventCount(); ++i) {
            const Event* event = input.eventAt(i);
            if (event->type == Sonvar::NoteEvents::kRetrigger)
                found.emplace_back(event->sampleOffset, Sonvar::NoteEvents::targetKey(*event));
        }
        return found;
    }
    std::unique_ptr<voicetest::VoiceRig> rig;
    ~Pass() { owner->release(); }
    LayerProcessor* owner = new LayerProcessor;
    ZoneManager manager;
    EventList input{LockFree::NodePool::Growth::whenEmpty};
    BlockContext context;
};

TEST(ZoneManagerTest, ReleasingTheNewestHeldKeyRetriggersTheOneBeforeIt) {
    Pass pass;
    pass.manager.setModeFlags(ZoneManager::kRetriggerMode);
    pass.run({noteOn(0, 60, 0.5f), noteOn(1, 62, 0.5f), noteOn(2, 64, 0.5f)});
    EXPECT_EQ(pass.manager.heldCount(), 3);
    // Key 64 is the newest of the three, so 62 becomes the newest one still held. The retrigger
    // takes the offset of the note-off, 5, and the target key 62.
    pass.run({noteOff(5, 64)});
    EXPECT_EQ(pass.retriggers(), (std::vector<std::pair<int32_t, int32_t>>{{5, 62}}));
    EXPECT_TRUE(pass.manager.retriggerEmitted());
    pass.run({noteOff(7, 60)}); // an older key: the top stays, nothing to sound again
    EXPECT_TRUE(pass.retriggers().empty());
    EXPECT_FALSE(pass.manager.retriggerEmitted());
}

TEST(ZoneManagerTest, RetriggersStayOutOfTheEventsWithoutTheRetriggerMode) {
    Pass pass;
    // Key 62 arrives while 60 is held and goes first, so this single block causes both a legato
    // and a return to 60. The manager generates them without any mode flag; the flag decides
    // whether the retrigger also reaches the input list.
    pass.run({noteOn(0, 60, 0.5f), noteOn(1, 62, 0.5f), noteOff(3, 62)});
    EXPECT_TRUE(pass.retriggers().empty());
    EXPECT_EQ(pass.manager.generatedEvents().eventCount(), 2); // the retrigger and the legato of 62
}

TEST(ZoneManagerTest, MonoModeAddsALegatoNoteOnForASecondHeldNote) {
    Pass pass;
    pass.manager.setModeFlags(ZoneManager::kMonoMode);
    pass.run({noteOn(0, 60, 0.5f, 11), noteOn(4, 62, 0.5f, 12)});
    int32_t legato = 0;
    for (int32_t i = 0; i < pass.input.eventCount(); ++i) {
        const Event* event = pass.input.eventAt(i);
        // The two ordinary note-ons stay in the list beside the added event, so the loop has to
        // pick by type.
        if (event->type != Sonvar::NoteEvents::kLegatoNoteOn) continue;
        ++legato;
        EXPECT_EQ(event->noteOn.pitch, 62);
        // In a legato event the length field carries a note id, here 11 from the first note-on,
        // and not a duration.
        EXPECT_EQ(event->noteOn.length, 11); // the held note it replaces
    }
    EXPECT_EQ(legato, 1);
}

TEST(ZoneManagerTest, RoutingActivatesZonesOfTheKeyAndVelocityAndRespectsTheRestriction) {
    struct Case {
        bool restricted;
        uint16_t flags;
        float velocity;
        int32_t activeZones;
    };
    // A velocity of 0.5 is 63.5 on the 0..127 scale and fits the range 0..100, while 0.95 is about
    // 120.7 and does not. A restricted manager starts the zone only for a note that carries
    // kPassFlag.
    for (const Case& c : {Case{false, 0, 0.5f, 1}, Case{true, 0, 0.5f, 0},
                          Case{true, Sonvar::NoteEvents::kPassFlag, 0.5f, 1}, Case{false, 0, 0.95f, 0}}) {
        Pass pass;
        Zone inRange(60, 64);
        Zone other(70, 80);
        inRange.zone->setVelocityRange(0, 100);
        pass.manager.registerZone(inRange.zone);
        pass.manager.registerZone(other.zone);
        pass.manager.setRestricted(c.restricted);
        Event on = noteOn(0, 62, c.velocity);
        on.flags = c.flags;
        pass.run({on});
        EXPECT_EQ(inRange.zone->started, c.activeZones) << c.restricted << " " << c.velocity;
        EXPECT_EQ(other.zone->started, 0);
        EXPECT_EQ(pass.manager.activeZoneCount(), c.activeZones);
        inRange.zone->allNotesOff(true);
        pass.run({});
        EXPECT_EQ(pass.manager.activeZoneCount(), 0); // it leaves once its voices ended
        pass.manager.unregisterZone(inRange.zone);
        pass.manager.unregisterZone(other.zone);
    }
}

TEST(ZoneManagerTest, AModuleInTheLayerTakesItsZonesAndGivesThemBackWhenItGoes) {
    ZoneManager manager;
    auto* layer = new LayerProcessor;
    layer->setZoneManager(&manager);
    Zone zone(60, 62);
    layer->insertZoneProcessor(0, zone.zone);
    manager.registerZone(zone.zone);
    EXPECT_EQ(keysOf(manager.ownKeyTable(), zone.zone).size(), 3u);
    auto* module = new MidiModuleProcessor;
    layer->insertMidiModule(0, module);
    // ASSERT rather than EXPECT, since the table is dereferenced just below.
    ASSERT_NE(module->getKeyTable(), nullptr);
    EXPECT_TRUE(keysOf(manager.ownKeyTable(), zone.zone).empty());
    EXPECT_EQ(keysOf(*module->getKeyTable(), zone.zone).size(), 3u);
    auto* second = new MidiModuleProcessor;
    layer->insertMidiModule(1, second); // the later module of the layer owns the zones now
    EXPECT_EQ(keysOf(*second->getKeyTable(), zone.zone).size(), 3u);
    // Removing the later module hands the zones back to the one before it, and removing that one
    // hands them back to the manager's own table. The three keys 60..62 move as a whole each time.
    layer->removeMidiModule(1);
    EXPECT_EQ(keysOf(*module->getKeyTable(), zone.zone).size(), 3u);
    layer->removeMidiModule(0);
    EXPECT_EQ(keysOf(manager.ownKeyTable(), zone.zone).size(), 3u);
    // Moving between tables is no new registration, so the count is still 1 after four moves.
    EXPECT_EQ(manager.registeredZones(), 1);
    manager.unregisterZone(zone.zone);
    layer->setZoneManager(nullptr);
    module->release();
    second->release();
    layer->release();
}

TEST(ZoneManagerTest, BusyWhileZonesAreRegistered) {
    ZoneManager manager;
    EXPECT_FALSE(manager.isBusy());
    // With no bus in its lists the manager answers kIdleBusses, where a bus that returns 0 makes
    // it answer 0.
    EXPECT_EQ(manager.busIdle(), ZoneManager::kIdleBusses);
    Zone zone(0, 10);
    manager.registerZone(zone.zone);
    EXPECT_TRUE(manager.isBusy());
    manager.unregisterZone(zone.zone);
    EXPECT_FALSE(manager.isBusy());
}

} // namespace

namespace {

// Shared by the three logging classes below, which write through it without owning it. It must
// point to a live vector before the first block runs, and it is reset before that vector goes out
// of scope.
std::vector<std::string>* runLog = nullptr;

class LoggingModule final : public Sonvar::MidiModuleProcessor {
public:
    // Logs before it calls the base class, so the entry marks when the module was entered and not
    // when it finished.
    int32_t processEvents(BlockContext& context) override {
        runLog->push_back("module");
        return MidiModuleProcessor::processEvents(context);
    }
};

class LoggingBus final : public Sonvar::BusProcessor {
public:
    int32_t process(BlockContext&) override {
        runLog->push_back("bus");
        return 0;
    }
};

class LoggingZone final : public Sonvar::ZoneProcessor {
public:
    int32_t process(BlockContext& context) override {
        runLog->push_back("zone");
        return ZoneProcessor::process(context);
    }
};

TEST(ZoneManagerTest, ModulesRunBeforeTheZonesAndTheBussesLast) {
    std::vector<std::string> log;
    runLog = &log;
    Pass pass;
    auto* module = new LoggingModule;
    auto* bus = new LoggingBus;
    auto* zone = new LoggingZone;
    // The bus is added before the zone, but the log expects the zone before the bus. The order
    // therefore comes from the manager and not from the order of these calls.
    pass.manager.addMidiModule(module);
    pass.manager.addBus(bus);
    pass.manager.registerZone(zone);
    pass.run({noteOn(0, 60, 0.5f)});
    EXPECT_EQ(log, (std::vector<std::string>{"module", "zone", "bus"}));
    EXPECT_EQ(pass.manager.busIdle(), 0); // the bus never reported silence
    // The manager lets go of the zone, the module and the bus before the test releases its own
    // references to them.
    pass.manager.unregisterZone(zone);
    pass.manager.clearLists();
    zone->release();
    bus->release();
    module->release();
    runLog = nullptr;
}

} // namespace
