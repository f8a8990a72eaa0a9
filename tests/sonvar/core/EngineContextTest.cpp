/*
 * Checks that engines are listed in EngineRegistry while they live, and that an engine's context
 * answers interface queries, names the host and makes registered classes. Tests create engines
 * through EngineRef, whose destructor releases them; references handed out by findInterface and
 * createInstance are released by hand, so the counts checked afterwards are exact. The registry
 * and the event node pool are reached without an engine and outlast a single test, so tests
 * compare with a size or count read first, not with a fixed number. The last test drains that pool
 * and lets the engine's idle call refill it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/FObject.h"
#include "brimvale/base/MetaClass.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EnginePools.h"

namespace {

using Brimvale::FUID;
using Sonvar::Engine;
using Sonvar::EngineContext;
using Sonvar::EngineRegistry;

constexpr uint8_t kTestClassIdBytes[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                           0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
// Constructing this record is what makes the class known: nothing else here registers it, yet
// createInstance finds it by this id. At namespace scope it exists before the first test runs.
const Brimvale::MetaClass testClassRecord("EngineContextTestObject",
                                          &Brimvale::createObject<Brimvale::FObject>, kTestClassIdBytes,
                                          nullptr);

FUID testClassId() {
    return testClassRecord.classId();
}

/** Holds an engine's first reference. */
struct EngineRef {
    explicit EngineRef(const Sonvar::PlugDescription* description = nullptr)
        : engine(new Engine(description)) {}
    ~EngineRef() {
        // Null after drop(), so the reference is not released a second time.
        if (engine != nullptr) engine->release();
    }
    // Gives the reference up early, for tests that look at what is left afterwards. Call it once
    // at most: the pointer is null from then on.
    void drop() {
        engine->release();
        engine = nullptr;
    }
    Engine* engine;
};

bool listed(Engine* engine) {
    // The list is kept in a local so that begin and end come from the same vector. The engine's
    // pointer is only compared, never followed.
    const std::vector<Engine*> engines = EngineRegistry::engines();
    return std::find(engines.begin(), engines.end(), engine) != engines.end();
}

TEST(EngineContextTest, EnginesAreListedWhileTheyLive) {
    // Engines made elsewhere may be alive already, so the test counts from here.
    const size_t before = EngineRegistry::engines().size();
    EngineRef first;
    EngineRef second;
    EXPECT_EQ(EngineRegistry::engines().size(), before + 2);
    EngineRegistry::add(first.engine); // a second registration changes nothing
    EXPECT_EQ(EngineRegistry::engines().size(), before + 2);
    Engine* secondEngine = second.engine;
    first.drop();
    EXPECT_TRUE(listed(secondEngine));
    EXPECT_EQ(EngineRegistry::engines().size(), before + 1);
    second.drop();
    EXPECT_EQ(EngineRegistry::engines().size(), before);
}

TEST(EngineContextTest, AnEngineWithoutADescriptionUsesTheDefaultRecord) {
    EngineRef engine;
    // Compares addresses: the engine refers to the shared default record itself, not to a copy of
    // it.
    EXPECT_EQ(&engine.engine->description(), &Sonvar::defaultPlugDescription());
    EXPECT_EQ(engine.engine->description().midiInputPortCount, 1);
    EXPECT_EQ(engine.engine->setup().maxSamplesPerBlock, 1024);
    EXPECT_DOUBLE_EQ(engine.engine->setup().sampleRate, 44100.0);
    EXPECT_EQ(engine.engine->cpuLoad(), 0.0f);
    EXPECT_EQ(engine.engine->context().engine(), engine.engine);
}

TEST(EngineContextTest, EnginesAndContextsAnswerTheirInterfaces) {
    EngineRef engine;
    struct Case {
        const char* what;
        Brimvale::FUnknown* asked;
        FUID iid;
        bool answered;
    };
    EngineContext& context = engine.engine->context();
    const std::vector<Case> cases = {
        {"engine as FUnknown", engine.engine, Brimvale::FUnknown::iid, true},
        {"engine by its id", engine.engine, Engine::iid, true},
        {"engine as context", engine.engine, EngineContext::iid, false},
        {"context as FUnknown", &context, Brimvale::FUnknown::iid, true},
        {"context by its id", &context, EngineContext::iid, true},
        {"context as host classes", &context, Brimvale::Kmx::IHostClasses::iid, true},
        {"context as host application", &context, Brimvale::Kmx::IHostApplication::iid, true},
        {"context as engine", &context, Engine::iid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts non-null, so a refused query passes only if findInterface itself writes null.
        void* obj = reinterpret_cast<void*>(1);
        const Brimvale::tresult answer = c.asked->findInterface(c.iid, &obj);
        EXPECT_EQ(answer, c.answered ? Brimvale::kResultOk : Brimvale::kNoInterface);
        EXPECT_EQ(obj != nullptr, c.answered);
        // An answered query has added a reference. Without this release the two counts after the
        // loop would be above 1.
        if (obj != nullptr) static_cast<Brimvale::FUnknown*>(obj)->release();
    }
    EXPECT_EQ(engine.engine->referenceCount(), 1u);
    EXPECT_EQ(context.referenceCount(), 1u);
}

TEST(EngineContextTest, TheHostApplicationCountsWithItsContext) {
    EngineRef engine;
    EngineContext& context = engine.engine->context();
    void* obj = nullptr;
    ASSERT_EQ(context.findInterface(Brimvale::Kmx::IHostApplication::iid, &obj), Brimvale::kResultOk);
    auto* host = static_cast<Brimvale::Kmx::IHostApplication*>(obj);
    EXPECT_EQ(host, &context.hostApplication());
    // The host application has no count of its own. The query took the context from 1 to 2, the
    // retain below makes it 3, and the two releases bring it back to 1.
    EXPECT_EQ(context.referenceCount(), 2u);
    EXPECT_EQ(host->retain(), 3u);
    EXPECT_EQ(context.referenceCount(), 3u);
    EXPECT_EQ(host->release(), 2u);
    EXPECT_EQ(host->release(), 1u);
    // Asked for its interfaces it answers the context's.
    ASSERT_EQ(host->findInterface(EngineContext::iid, &obj), Brimvale::kResultOk);
    // The context is compared through its IHostClasses base because a void pointer carries no
    // type: with several bases, the address of the whole object need not be the one the query
    // returns.
    EXPECT_EQ(obj, static_cast<Brimvale::Kmx::IHostClasses*>(&context));
    static_cast<Brimvale::FUnknown*>(obj)->release();
}

TEST(EngineContextTest, TheHostNameIsTheDescriptionsCutTo127Units) {
    struct Case {
        const char* what;
        std::string name;
        bool named;
        std::u16string expected;
    };
    const std::string longName(200, 'x');
    // The long name has 200 letters and must come back as 127. The last name is UTF-8: its five
    // bytes become three UTF-16 units. A null name must give the same empty string as an empty
    // one.
    const std::vector<Case> cases = {
        {"a short name", "Synth", true, u"Synth"},
        {"a long name", longName, true, std::u16string(127, u'x')},
        {"an empty name", "", true, u""},
        {"no name", "", false, u""},
        {"a name beyond 8-bit letters", "\xC3\xA9t\xC3\xA9", true, u"\u00E9t\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sonvar::PlugDescription description;
        // The description only points at the text, which lives in `cases` and so outlasts the
        // engine made from it.
        description.name = c.named ? c.name.c_str() : nullptr;
        EngineRef engine(&description);
        // Room for 127 units and the terminating zero.
        char16_t buffer[128];
        // With the buffer full of marks, an empty result can only come from a terminator that
        // hostName wrote.
        std::fill(std::begin(buffer), std::end(buffer), u'?');
        EXPECT_EQ(engine.engine->context().hostApplication().hostName(buffer), Brimvale::kResultOk);
        EXPECT_EQ(std::u16string(buffer), c.expected);
    }
}

TEST(EngineContextTest, RegisteredClassesAreMadeThroughTheContext) {
    EngineRef engine;
    EngineContext& context = engine.engine->context();
    const FUID unknown{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};

    void* obj = reinterpret_cast<void*>(1);
    // A class nobody registered is answered with kResultFalse, and the caller's pointer is
    // overwritten with null.
    EXPECT_EQ(context.createInstance(unknown, &obj), Brimvale::kResultFalse);
    EXPECT_EQ(obj, nullptr);
    ASSERT_EQ(context.createInstance(testClassId(), &obj), Brimvale::kResultOk);
    ASSERT_NE(obj, nullptr);
    static_cast<Brimvale::FUnknown*>(obj)->release();

    Brimvale::Kmx::IHostApplication& host = context.hostApplication();
    const FUID unknownInterface{0x0A0B0C0D, 1, 2, 3};
    struct Case {
        const char* what;
        FUID classId;
        FUID interfaceId;
        Brimvale::tresult answer;
    };
    // The two ways to fail have different answers: kResultFalse when the class is unknown,
    // kNoInterface when the class exists but its object does not answer the interface asked for.
    const std::vector<Case> cases = {
        {"unregistered class", unknown, Brimvale::FUnknown::iid, Brimvale::kResultFalse},
        {"registered class", testClassId(), Brimvale::FUnknown::iid, Brimvale::kResultOk},
        {"interface it lacks", testClassId(), unknownInterface, Brimvale::kNoInterface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        obj = reinterpret_cast<void*>(1);
        EXPECT_EQ(host.createInstance(&c.classId, &c.interfaceId, &obj), c.answer);
        EXPECT_EQ(obj != nullptr, c.answer == Brimvale::kResultOk);
        if (obj != nullptr) {
            // The query's reference is the only one left.
            EXPECT_EQ(static_cast<Brimvale::FUnknown*>(obj)->release(), 0u);
        }
    }
}

TEST(EngineContextTest, IdleRefillsAnEventPoolBelowItsLowWaterMark) {
    EngineRef engine;
    LockFree::NodePool& pool = Sonvar::eventNodePool();
    // Starts from a filled pool, whatever earlier tests took from it.
    pool.refill();
    // A list that never grows the pool: once the nodes run out, addEvent has to fail instead of
    // adding a block.
    Sonvar::EventList hoard(LockFree::NodePool::Growth::never);
    Brimvale::Kmx::Event event;
    event.type = Sonvar::EngineEventType::kController;
    // Stops at the first free count below the mark, the state in which the idle call has to act.
    while (pool.freeCount() >= pool.lowWaterMark())
        hoard.addEvent(event);
    // Read before the pool is emptied, so that a block added while draining it would show up
    // below.
    const int64_t blocks = pool.blockCount();
    // The audio thread's list takes what is left and then drops, allocating nothing.
    while (pool.freeCount() > 0)
        hoard.addEvent(event);
    EXPECT_EQ(hoard.addEvent(event), Brimvale::kResultFalse);
    EXPECT_EQ(pool.blockCount(), blocks);
    // One idle call adds exactly one block, and that block alone has to lift the free count from 0
    // to the mark or above.
    engine.engine->onIdle();
    EXPECT_EQ(pool.blockCount(), blocks + 1);
    EXPECT_GE(pool.freeCount(), pool.lowWaterMark());
    hoard.clear();
}

} // namespace
