// Preset files of effects, instruments and hosted Audio Unit nodes.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNFilter.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/NamedException.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestAudioUnits.h"
#include "platform/Thread.h"

namespace tonaro::testing {
namespace {

namespace fs = std::filesystem;

// Checks how PresetFileIO stores and reads single presets, through its own writer and with files
// put together byte by byte. The builders at the top make the signature, a "HEAD" and a "DATA"
// chunk, and a fixture writes them into the case's own home, so that a test can spoil one field at
// a time. Three outcomes are kept apart: true for a preset saved or applied, false where there is
// nothing to load or the object does not fit, and a NamedException with an exact name and reason
// for a malformed file or one that belongs to something else.
constexpr const char* kPresetLoad = "PresetLoadException";
// Raised by readPluginId for faults after the signature, and by loadPlugin when the header ends
// before its reserved field; a bad signature is a PresetLoadException from both.
constexpr const char* kPluginRead = "PluginReadException";
// Passed to the Instrument constructor for one that plays a hosted node; an instrument made
// without it refuses a hosted preset.
constexpr int32_t kAudioUnitInstrument = 4;

// Written byte by byte because the signature is an array of 8 bytes and not a string; these bytes
// alone already make a file that fails only at its missing "HEAD".
Bytes presetSignature() {
    Bytes s;
    for (uint8_t c : PresetFileIO::kSignature)
        s.put(c);
    return s;
}

/** Signature and "HEAD" as written, with the header size given or computed. */
Bytes presetHead(uint8_t kind, uint8_t connection, uint32_t pluginId, const std::string& name = "",
                 uint32_t size = UINT32_MAX, uint16_t version = 1) {
    Bytes b = presetSignature();
    // The stored size is 9 plus two bytes per code unit, five less than what follows it: version
    // 2, kind 1, connection 1, id 4, reserved 4, name length 2 and the name. An empty name gives
    // 9, the smallest size accepted. UINT32_MAX asks for the computed size, so it cannot itself be
    // tested as a stored one. name.size() counts bytes, so names here must be ASCII.
    b.raw("HEAD").put(size == UINT32_MAX ? uint32_t(2 * name.size() + 9) : size);
    // From the start of the file, version is at 16, kind at 18, connection at 19, id at 20,
    // reserved at 24, the name's length at 28 and its text at 30. The tests read these offsets
    // directly.
    b.put(version).put(kind).put(connection).put(pluginId).put(uint32_t(0)).str(name);
    return b;
}

// The size is that of the data given, so an empty vector makes a chunk of length 0, which raises
// on loading, unlike a file with no "DATA" at all.
Bytes dataChunk(const std::vector<uint8_t>& data) {
    Bytes b;
    b.raw("DATA").put(uint32_t(data.size()));
    b.b.insert(b.b.end(), data.begin(), data.end());
    return b;
}

/** Gives the node a live test unit: a node saves only the state its unit gives. */
void makeLive(SNAudioUnitExtNode& node) {
    // The units are registered before the node looks for one by its description, and the
    // description is set before creation starts.
    registerTestAudioUnits();
    node.setCompDesc(kEchoInstrument);
    node.createAudioUnitAsync();
    // Creation ends on its own time, so the node is polled every 5 ms, at most 1000 times, about
    // five seconds in all. The assertion after the loop returns from this helper only and leaves a
    // fatal failure on the test.
    for (int i = 0; i < 1000 && !node.initialized(); ++i) platform::Thread::sleepFor(0.005);
    ASSERT_TRUE(node.initialized());
}

/** The bytes of a filter's parameter stream. */
std::vector<uint8_t> filterState(float dryWet) {
    Bytes b;
    // 13 bytes in stream order: dry/wet 4, type 1, frequency 4, resonance 4. A project's effect
    // chunk keeps dry and wet outside the filter's values, so its filter block has only the last
    // 9.
    b.put(dryWet).put(uint8_t(SNFilter::HighPass)).put(0.25f).put(0.5f);
    return b.b;
}

// Each test gets a new home and file manager, and that file manager stands in for the shared one
// while the test runs. It is taken back in the destructor's body, which runs before the members
// are destroyed, so the shared pointer never outlives its object.
class PresetFileIOTest : public ::testing::Test {
protected:
    PresetFileIOTest() { FileManager::setSharedInstanceForTesting(&files); }
    ~PresetFileIOTest() override { FileManager::setSharedInstanceForTesting(nullptr); }

    // Calls without a name all use the same path, so the cases of a table replace each other's
    // file.
    fs::path write(const Bytes& bytes, const std::string& name = "Preset.tqpreset") {
        const fs::path path = home.path() / name;
        bytes.writeTo(path);
        return path;
    }
    /** The exception loading the file into a filter raises: name and reason. */
    std::pair<std::string, std::string> loadFailure(const fs::path& path) {
        // A new filter for each call keeps one case from showing up in the next.
        SNFilter filter;
        try {
            PresetFileIO::loadPlugin(&filter, PresetFileIO::kEffect, path);
        } catch (const platform::NamedException& e) {
            return {e.name(), e.reason()};
        }
        // Reached when loading returns, whether true or false. The empty pair equals no expected
        // name, so a missing exception fails the comparison in the caller.
        return {};
    }

    // Declared before the file manager so that the home exists when that is made and is removed
    // after it is gone.
    TempHome home;
    FileManager files;
};

TEST_F(PresetFileIOTest, EffectPresetRoundTripsThroughTheParameterStream) {
    SNFilter saved;
    saved.setDryWet(0.3f);
    saved.setType(SNFilter::BandPass);
    saved.setFrequency(0.7f);
    saved.setResonance(0.2f);
    const fs::path path = home.path() / "Effects" / "Filter" / "User" / "Bright.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&saved, PresetFileIO::kEffect, path));

    const auto bytes = readAll(path);
    // The header names the effect ("Filter", 6 code units); dry/wet, type byte, two floats.
    ASSERT_EQ(bytes.size(), 30u + 2u * 6u + 8u + 13u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 8, PresetFileIO::kSignature));
    // 21 for "Filter", while 26 bytes follow the size field.
    EXPECT_EQ(le32(bytes, 12), 2u * 6u + 9u);
    EXPECT_EQ(bytes[18], PresetFileIO::kEffect);
    EXPECT_EQ(bytes[19], 0); // not a hosted unit
    EXPECT_EQ(le32(bytes, 20), SNFilter::kTypeId);

    SNFilter loaded;
    // Set beforehand so that the check for false below shows that loading clears the flag.
    loaded.setIsPresetModified(true);
    ASSERT_TRUE(PresetFileIO::loadPlugin(&loaded, PresetFileIO::kEffect, path));
    EXPECT_FLOAT_EQ(loaded.dryWet(), 0.3f);
    EXPECT_EQ(loaded.type(), SNFilter::BandPass);
    EXPECT_FLOAT_EQ(loaded.frequency(), 0.7f);
    EXPECT_FLOAT_EQ(loaded.resonance(), 0.2f);
    // The name comes from the file's stem: the header says "Filter", the file is called
    // Bright.tqpreset.
    EXPECT_EQ(loaded.presetName(), "Bright");
    EXPECT_FALSE(loaded.isPresetModified());
    // Saving leaves nothing behind in the temporary folder.
    EXPECT_TRUE(fs::is_empty(files.tempDir()));
}

TEST_F(PresetFileIOTest, StoredEffectValuesThatAreNoNumberLeaveTheEffectsOwn) {
    SNFilter saved;
    saved.setFrequency(0.7f);
    const fs::path path = home.path() / "Effects" / "Filter" / "User" / "Broken.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&saved, PresetFileIO::kEffect, path));
    auto bytes = readAll(path);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The parameter stream is the last 13 bytes of the file, so offsets count from its end:
    // dry/wet at 13, type at 9, frequency at 8, resonance at 4. The type byte stays valid.
    std::memcpy(&bytes[bytes.size() - 13], &nan, 4); // dry/wet
    std::memcpy(&bytes[bytes.size() - 8], &inf, 4);  // frequency
    const float minusInf = -inf;
    std::memcpy(&bytes[bytes.size() - 4], &minusInf, 4); // resonance
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    SNFilter loaded;
    const SNFilter defaults;
    // Loading still succeeds; each value that is not finite is passed over by itself. The
    // comparisons are exact since the filter's own values must not have been touched.
    ASSERT_TRUE(PresetFileIO::loadPlugin(&loaded, PresetFileIO::kEffect, path));
    EXPECT_EQ(loaded.dryWet(), defaults.dryWet());
    EXPECT_EQ(loaded.frequency(), defaults.frequency());
    EXPECT_EQ(loaded.resonance(), defaults.resonance());
}

TEST_F(PresetFileIOTest, NodePresetLayoutWithAFiveUnitName) {
    SNAudioUnitExtNode node(77);
    // The node must be live before it is given a state, or there would be nothing to save.
    makeLive(node);
    node.setName(std::string("Piano"));
    const std::vector<uint8_t> state = {1, 2, 3, 4, 5, 6};
    node.loadState(state.data(), state.size());
    const fs::path path = home.path() / "Piano.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&node, PresetFileIO::kAudioUnitNode, path));

    const auto bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 38u + 10u + state.size());
    EXPECT_EQ(le32(bytes, 12), 19u); // 2 x 5 + 9, five less than the 24 bytes that follow
    EXPECT_EQ(bytes[19], 1);         // the node's class is exactly the hosted-unit node
    // The name takes 10 bytes from offset 30, which puts "DATA" at 40, its size at 44 and the
    // state at 48.
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 44), "DATA");
    EXPECT_EQ(le32(bytes, 44), state.size());

    // The same id as the saved node; another one would be refused as a mismatch.
    SNAudioUnitExtNode other(77);
    makeLive(other);
    other.setIsFactoryPreset(true);
    other.setIsPresetModified(true);
    ASSERT_TRUE(PresetFileIO::loadPlugin(&other, PresetFileIO::kAudioUnitNode, path));
    EXPECT_EQ(other.saveState(false), state);
    EXPECT_EQ(other.presetName(), "Piano");
    EXPECT_FALSE(other.isFactoryPreset());
    EXPECT_FALSE(other.isPresetModified());

    uint32_t id = 0;
    // Starts at a value the file does not hold, so that the check below proves it was written.
    uint8_t kind = 9;
    std::string name;
    ASSERT_TRUE(PresetFileIO::readPluginId(id, kind, name, path));
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(kind, PresetFileIO::kAudioUnitNode);
    EXPECT_EQ(name, "Piano");
}

TEST_F(PresetFileIOTest, MalformedFilesRaiseTheirMessages) {
    // A null reason means that only the exception's name is compared.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* name;
        const char* reason;
    };
    // A body the filter would accept, so that cases using it can fail only at their header or
    // chunk order.
    const auto valid = filterState(0.5f);
    // Ordered by how far the reader gets: signature, "HEAD", size, version, kind, reserved field,
    // connection, id, then the data. Each case is sound up to its fault; a size of 8, for
    // instance, is one below the smallest, with all fields still present. The last one declares
    // nearly 4 GB with 4 bytes behind it and must fail as unreadable.
    const Case cases[] = {
        {"short signature", Bytes().raw("abc"), kPresetLoad, "Could not read magic number."},
        {"other signature", Bytes().put(uint8_t(0x99)).raw("tqr\r\n\x1a\n"), kPresetLoad,
         "Wrong magic number."},
        {"signature only", presetSignature(), kPresetLoad, "HEAD chunk not found."},
        {"DATA first", presetSignature().append(dataChunk(valid)), kPresetLoad, "HEAD chunk not found."},
        {"no header size", presetSignature().raw("HEAD").put(uint16_t(1)), kPresetLoad,
         "Cannot read header chunk size"},
        {"header size 8", presetHead(0, 0, SNFilter::kTypeId, "", 8), kPresetLoad,
         "Header chunk size 8 too short"},
        {"version 0", presetHead(0, 0, SNFilter::kTypeId, "", UINT32_MAX, 0), kPresetLoad,
         "Cannot read version 0"},
        {"kind 3", presetHead(3, 0, SNFilter::kTypeId), kPresetLoad, "Preset is not an effect preset"},
        {"no reserved field",
         presetSignature()
             .raw("HEAD")
             .put(uint32_t(9))
             .put(uint16_t(1))
             .put(uint8_t(0))
             .put(uint8_t(0))
             .put(SNFilter::kTypeId),
         kPluginRead, nullptr},
        {"hosted-unit preset", presetHead(0, 1, SNFilter::kTypeId).append(dataChunk(valid)), kPresetLoad,
         "Wrong effect connection type"},
        {"other effect", presetHead(0, 0, SNDelay::kTypeId).append(dataChunk(valid)), kPresetLoad,
         "Read ID 2 does not match effect ID 5"},
        {"no data size", presetHead(0, 0, SNFilter::kTypeId).raw("DATA").put(uint16_t(0)), kPresetLoad,
         "Cannot read data chunk size"},
        {"empty data", presetHead(0, 0, SNFilter::kTypeId).append(dataChunk({})), kPresetLoad,
         "Cannot read data"},
        {"data longer than the file",
         presetHead(0, 0, SNFilter::kTypeId).raw("DATA").put(uint32_t(0xFFFFFFF0)).put(1.0f), kPresetLoad,
         "Cannot read data"},
    };
    for (const auto& c : cases) {
        const auto [name, reason] = loadFailure(write(c.bytes));
        EXPECT_EQ(name, c.name) << c.what;
        if (c.reason) {
            EXPECT_EQ(reason, c.reason) << c.what;
        }
    }
}

TEST_F(PresetFileIOTest, AFailedHeaderLeavesTheEffectUnchanged) {
    SNFilter filter;
    filter.setDryWet(0.9f);
    // The id is the delay's while the body would suit a filter, so if the data were applied before
    // the id check, dry/wet would turn to 0.1.
    const fs::path path = write(presetHead(0, 0, SNDelay::kTypeId).append(dataChunk(filterState(0.1f))));
    EXPECT_THROW(PresetFileIO::loadPlugin(&filter, PresetFileIO::kEffect, path), platform::NamedException);
    EXPECT_FLOAT_EQ(filter.dryWet(), 0.9f);
    EXPECT_EQ(filter.presetName(), "");
}

TEST_F(PresetFileIOTest, LoadAnswersNoWithoutDataOrForAnotherObject) {
    // No "DATA" is an answer of false, not an exception, although the header is complete and
    // matches.
    const fs::path headOnly = write(presetHead(0, 0, SNFilter::kTypeId, "Filter"));
    SNFilter filter;
    EXPECT_FALSE(PresetFileIO::loadPlugin(&filter, PresetFileIO::kEffect, headOnly));
    // Bytes that are no chunk id are passed over until "DATA".
    const fs::path padded = write(
        presetHead(0, 0, SNFilter::kTypeId).raw("\x01\x02\x03\x04").append(dataChunk(filterState(0.25f))));
    EXPECT_TRUE(PresetFileIO::loadPlugin(&filter, PresetFileIO::kEffect, padded));
    EXPECT_FLOAT_EQ(filter.dryWet(), 0.25f);

    // The padded file has just loaded into the filter, so each false from here comes from the
    // object, from a kind that does not fit it, or from a missing file.
    Instrument instrument;
    SNAudioUnitExtNode node;
    EXPECT_FALSE(PresetFileIO::loadPlugin(&instrument, PresetFileIO::kEffect, padded));
    EXPECT_FALSE(PresetFileIO::loadPlugin(&filter, PresetFileIO::kInstrument, padded));
    EXPECT_FALSE(PresetFileIO::loadPlugin(&node, PresetFileIO::kEffect, padded));
    EXPECT_FALSE(PresetFileIO::loadPlugin(std::monostate(), PresetFileIO::kEffect, padded));
    EXPECT_FALSE(
        PresetFileIO::loadPlugin(static_cast<SNEffectTemplate*>(nullptr), PresetFileIO::kEffect, padded));
    EXPECT_FALSE(PresetFileIO::loadPlugin(&filter, PresetFileIO::kEffect, home.path() / "missing.tqpreset"));
    // The mismatch is found before anything is placed, so no file appears.
    EXPECT_FALSE(PresetFileIO::savePlugin(&filter, PresetFileIO::kInstrument, home.path() / "x.tqpreset"));
    EXPECT_FALSE(fs::exists(home.path() / "x.tqpreset"));
}

TEST_F(PresetFileIOTest, HostedUnitEffectPresetDoesNotLoadIntoABuiltInEffect) {
    SNEffectAU unit;
    // 5 is also SNFilter's type id, so the ids would not tell the two apart; the connection byte
    // has to.
    auto node = std::make_shared<SNAudioUnitExtNode>(5);
    makeLive(*node);
    unit.setNode(node);
    const fs::path path = home.path() / "Unit.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&unit, PresetFileIO::kEffect, path));
    EXPECT_EQ(readAll(path)[19], 1);
    EXPECT_EQ(loadFailure(path),
              std::make_pair(std::string(kPresetLoad), std::string("Wrong effect connection type")));
}

TEST_F(PresetFileIOTest, InstrumentPresets) {
    Instrument sampled;
    sampled.setInstrId(4711);
    sampled.setName(std::string("Keys"));
    const fs::path empty = home.path() / "Keys.tqpreset";
    // An instrument without a hosted node has no data to store: saving answers false and yet
    // places a file, whose header is complete.
    EXPECT_FALSE(PresetFileIO::savePlugin(&sampled, PresetFileIO::kInstrument, empty));
    ASSERT_TRUE(fs::exists(empty)); // placed with a 0-length "DATA"
    EXPECT_EQ(le32(readAll(empty), 20), 4711u);
    try {
        // Loaded into the instrument that wrote it, so the id matches and the empty data is what
        // raises.
        PresetFileIO::loadPlugin(&sampled, PresetFileIO::kInstrument, empty);
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.reason(), "Cannot read data");
    }

    Instrument hosted(kAudioUnitInstrument);
    auto node = std::make_shared<SNAudioUnitExtNode>(99);
    makeLive(*node);
    const std::vector<uint8_t> state = {9, 8, 7};
    node->loadState(state.data(), state.size());
    hosted.setAuNode(node);
    const fs::path path = home.path() / "Hosted.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&hosted, PresetFileIO::kInstrument, path));
    // For a hosted instrument the header carries the node's id, not the instrument's.
    EXPECT_EQ(le32(readAll(path), 20), 99u);
    // The node is handed an empty state first, so that the comparison below is about what the file
    // brings back.
    node->loadState(nullptr, 0);
    ASSERT_TRUE(PresetFileIO::loadPlugin(&hosted, PresetFileIO::kInstrument, path));
    EXPECT_EQ(node->saveState(false), state);
    EXPECT_EQ(node->presetName(), "Hosted");

    struct Case {
        Instrument* into;
        const char* reason;
    };
    // Hosted like the saved instrument, so it passes the connection check and fails at the id. Its
    // node is never made live, which the refusal does not need.
    Instrument otherUnit(kAudioUnitInstrument);
    otherUnit.setAuNode(std::make_shared<SNAudioUnitExtNode>(98));
    const Case cases[] = {
        {&sampled, "Wrong instrument connection type"},
        {&otherUnit, "Read ID 99 does not match instrument ID 98"},
    };
    for (const auto& c : cases) {
        try {
            PresetFileIO::loadPlugin(c.into, PresetFileIO::kInstrument, path);
            ADD_FAILURE() << "no exception";
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    Instrument otherId;
    otherId.setInstrId(5);
    try {
        // The file also has empty data, but the id is compared first and decides the message.
        PresetFileIO::loadPlugin(&otherId, PresetFileIO::kInstrument, empty);
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.reason(), "Read ID 4711 does not match instrument ID 5");
    }
    SNAudioUnitExtNode wrongNode(98);
    try {
        // The preset was saved from an instrument, yet a node gets as far as the id check: the
        // kind alone does not stop it.
        PresetFileIO::loadPlugin(&wrongNode, PresetFileIO::kAudioUnitNode, path);
        ADD_FAILURE() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.reason(), "Read ID 99 does not match AUX node ID 98");
    }
}

TEST_F(PresetFileIOTest, APresetIsNotReplacedByOneWithoutState) {
    SNAudioUnitExtNode node(12);
    makeLive(node);
    const std::vector<uint8_t> state = {1, 2, 3};
    node.loadState(state.data(), state.size());
    const fs::path path = home.path() / "Lead.tqpreset";
    ASSERT_TRUE(PresetFileIO::savePlugin(&node, PresetFileIO::kAudioUnitNode, path));
    const auto before = readAll(path);

    // Never made live, so it has no state. Its id and kind match the file, leaving the missing
    // state as the only reason to refuse.
    SNAudioUnitExtNode stateless(12);
    EXPECT_FALSE(PresetFileIO::savePlugin(&stateless, PresetFileIO::kAudioUnitNode, path));
    // The old preset survives byte for byte, and the failed save leaves no temporary file.
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(fs::is_empty(files.tempDir()));
}

TEST_F(PresetFileIOTest, ReadPluginIdDeliversTheHeaderAndRaisesAsPluginRead) {
    // Kind 3, which loading into an effect refuses, and no "DATA": reading the id needs neither a
    // known kind nor data. The name delivered is the header's "Odd", not the file's "Preset".
    const fs::path path = write(presetHead(3, 0, 1234, "Odd"));
    uint32_t id = 0;
    uint8_t kind = 0;
    std::string name = "old";
    ASSERT_TRUE(PresetFileIO::readPluginId(id, kind, name, path));
    EXPECT_EQ(id, 1234u);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(name, "Odd");
    EXPECT_FALSE(PresetFileIO::readPluginId(id, kind, name, home.path() / "missing.tqpreset"));

    struct Case {
        Bytes bytes;
        const char* name;
        const char* reason;
    };
    // Only the signature keeps the load exception's name; from "HEAD" on, the messages are those
    // of loading under the plug-in read name.
    const Case cases[] = {
        {Bytes().raw("ab"), kPresetLoad, "Could not read magic number."},
        {presetSignature(), kPluginRead, "HEAD chunk not found."},
        {presetHead(0, 0, 1, "", 3), kPluginRead, "Header chunk size 3 too short"},
        {presetHead(0, 0, 1, "", UINT32_MAX, 0), kPluginRead, "Cannot read version 0"},
    };
    for (const auto& c : cases) {
        try {
            PresetFileIO::readPluginId(id, kind, name, write(c.bytes));
            ADD_FAILURE() << c.reason;
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), c.name);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

} // namespace
} // namespace tonaro::testing
