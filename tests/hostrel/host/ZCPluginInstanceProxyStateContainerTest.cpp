// The state container: its header, byte orders and checks over a proxy whose chunk operations are
// doubles, and the round trip of the real equaliser's state into a fresh instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "plugins/common/WriteAPI3Reply.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/utils/ZTPtr.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "tests/hostrel/host/ZCPluginInstanceProxyTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using qr::ZCPluginInstanceProxy;
using tonaro::testing::EqwellInfo;

// Default chunk type for Build. It ends up in header field 6, where a container test also expects
// the four characters in reading order, whatever the host's byte order.
const uint32_t kPreset = qr::MakeFourCC("XPst");
const uint32_t kSetupB = qr::MakeFourCC("setB");

/** A proxy whose plug-in holds `chunks` chunks of the given bytes and an active setup. */
class ChunkDouble : public ZCPluginInstanceProxy {
public:
    // The payload pattern runs 1, 8, 15 and so on, wrapping at 256. No value repeats within 100
    // bytes and the last one is 182, so a shifted, truncated or swapped payload cannot pass the
    // comparisons. The sub-type set here is what header field 3 must show.
    ChunkDouble(int chunks, std::size_t bytes) : count(chunks), chunk(bytes) {
        for (std::size_t i = 0; i < bytes; ++i) chunk[i] = char(i * 7 + 1);
        qr::QuarviComponentInfo info;
        info.componentSubType = qr::ZCFourCC("EQ2S");
        SetComponentInfo(info);
    }
    // Answers success even for a count of 0 or -1, so the container code has to judge the number
    // itself.
    int32_t GetNumChunks(int& n) override { n = count; return 0; }
    // Type and flag are ignored: each chunk reports the same size, which keeps the expected totals
    // easy to work out.
    int32_t GetChunkSize(std::size_t& size, bool, unsigned) override { size = chunk.size(); return 0; }
    int32_t GetChunk(unsigned, qr::Utils::ZCStMemObj& data, bool) override {
        data = qr::Utils::ZCStMemObj(chunk.data(), chunk.size());
        return 0;
    }
    // Copies the bytes, so they can be checked after the memory object is gone. The call is
    // recorded even when setChunkResult is an error, so received counts attempts, not successes.
    int32_t SetChunk(unsigned type, qr::Utils::ZCStMemObj& data) override {
        const char* bytes = static_cast<const char*>(data.GetPtr());
        received.push_back({type, std::vector<char>(bytes, bytes + data.GetPtrSize())});
        return setChunkResult;
    }
    int32_t GetActiveSetupType(unsigned& s) override { s = setup; return 0; }
    // Stores the setup and counts the call before answering, so a refused change is still visible
    // in setupCalls.
    int32_t SetActiveSetupType(unsigned s) override {
        setup = s;
        ++setupCalls;
        return setSetupResult;
    }

    struct Received {
        unsigned type;
        std::vector<char> bytes;
    };
    int count;
    std::vector<char> chunk;
    // Sources keep this value. A target that checks the restored setup must first be given another
    // one, or the check would hold without any restoring.
    unsigned setup = kSetupB;
    std::vector<Received> received;
    int setupCalls = 0;
    int32_t setChunkResult = 0;
    int32_t setSetupResult = 0;
};

// Lets a unique_ptr hand a container back through the proxy's own release function instead of
// delete.
struct ReleaseContainer {
    void operator()(char* bytes) const { ZCPluginInstanceProxy::ReleaseQuarviChunk(bytes); }
};

struct Block {
    std::unique_ptr<char, ReleaseContainer> bytes;
    int32_t size = 0;
    // Reads header field index as big-endian on any host. Bytes 00 00 00 84 load as 0x84000000 on
    // a little-endian machine and are swapped to 0x84, which is 132. The memcpy avoids any
    // alignment demand on the block.
    int32_t Field(int index) const {
        uint32_t value;
        std::memcpy(&value, bytes.get() + 4 * index, 4);
        return int32_t(std::endian::native == std::endian::big ? value : __builtin_bswap32(value));
    }
    // Writes in host order with no swap, unlike Field, so on a little-endian host only values that
    // read the same both ways mean the same to both.
    void SetRaw(int index, uint32_t value) { std::memcpy(bytes.get() + 4 * index, &value, 4); }
};

// raw starts as null because GetQuarviChunk leaves the pointer alone when it builds nothing; the
// block then stays empty with size 0 and the deleter is not run.
Block Build(ZCPluginInstanceProxy& proxy, unsigned type = kPreset) {
    void* raw = nullptr;
    Block block;
    block.size = proxy.GetQuarviChunk(&raw, false, type);
    block.bytes.reset(static_cast<char*>(raw));
    return block;
}

TEST(StateContainerTest, TheHeaderIsBigEndianAndSizedPerChunk) {
    struct Case {
        int chunks;
        // The totals follow 20 + chunks * (bytes + 12): 20 + 112 = 132 for one chunk of 100 bytes,
        // 20 + 224 = 244 for two.
        int32_t total;
    } const cases[] = {{1, 132}, {2, 244}};
    for (const Case& c : cases) {
        ChunkDouble proxy(c.chunks, 100);
        EXPECT_EQ(proxy.GetQuarviChunkSize(false), c.total) << c.chunks;
        const Block block = Build(proxy);
        ASSERT_EQ(block.size, c.total) << c.chunks;
        // Fields in order: total size, version 4, chunk count, component sub-type, active setup,
        // payload size, chunk type. Seven fields of 4 bytes put the payload at offset 28.
        const int32_t expected[] = {c.total, 4, c.chunks, int32_t(qr::MakeFourCC("EQ2S")), int32_t(kSetupB), 100,
                                    int32_t(kPreset)};
        for (int field = 0; field < 7; ++field) EXPECT_EQ(block.Field(field), expected[field]) << field;
        EXPECT_EQ(std::memcmp(block.bytes.get() + 24, "XPst", 4), 0);
        EXPECT_EQ(std::memcmp(block.bytes.get() + 28, proxy.chunk.data(), 100), 0) << c.chunks;
        // The payload ends at 28 + 100 = 128. With one chunk 4 zero bytes follow; with two there
        // are 116, since only one payload is written although the size and the count allow for
        // both.
        EXPECT_TRUE(std::all_of(block.bytes.get() + 128, block.bytes.get() + c.total, [](char b) { return b == 0; }))
            << "the bytes after the payload carry no data: " << c.chunks;
    }
}

TEST(StateContainerTest, NoMemoryForTheContainerBuildsNothing) {
    ChunkDouble proxy(1, 100);
    // A non-null marker: finding it unchanged afterwards proves the output pointer was not
    // written, not even with null.
    void* raw = &proxy;
    // 132 is the full container size for one chunk of 100 bytes, so it is this allocation that
    // fails. The setting outlives the call and has to be put back to 0 before other code
    // allocates.
    qr::Utils::SetFailingZTPtrSizeForTesting(132);
    EXPECT_EQ(proxy.GetQuarviChunk(&raw, false, kPreset), 0);
    qr::Utils::SetFailingZTPtrSizeForTesting(0);
    EXPECT_EQ(raw, &proxy);
}

TEST(StateContainerTest, NoChunkOrAnEmptyChunkBuildsNothing) {
    struct Case {
        int chunks;
        std::size_t bytes;
    } const cases[] = {{0, 100}, {1, 0}, {-1, 100}};
    // The double reports success in all three cases, so the refusal must come from the values: no
    // chunks, a chunk of 0 bytes, a negative count.
    for (const Case& c : cases) {
        ChunkDouble proxy(c.chunks, c.bytes);
        void* raw = &proxy;
        EXPECT_EQ(proxy.GetQuarviChunk(&raw, false, kPreset), 0) << c.chunks;
        EXPECT_EQ(raw, &proxy) << c.chunks;
    }
}

TEST(StateContainerTest, ReadingHandsTheChunkBackAndRestoresTheSetup) {
    ChunkDouble source(1, 100);
    Block block = Build(source);
    ChunkDouble target(1, 0);
    // Differs from the source's setB, so the later check can only hold if the header's setup was
    // applied.
    target.setup = qr::MakeFourCC("setA");
    const unsigned asked = qr::MakeFourCC("Quar");
    // The answer is the container's total size, not the payload's 100 bytes. The call also
    // rewrites the header in place, so the caller's buffer must be writable.
    EXPECT_EQ(target.SetQuarviChunk(block.bytes.get(), asked, std::size_t(block.size)), 132);
    ASSERT_EQ(target.received.size(), 1u);
    EXPECT_EQ(target.received[0].type, asked); // the caller's type, not the header's
    EXPECT_EQ(target.received[0].bytes, source.chunk);
    EXPECT_EQ(target.setup, kSetupB);
    // Host order afterwards: a second reading takes the header as it stands.
    int32_t total;
    // Read without swapping: on a little-endian host these bytes gave 0x84000000 before the first
    // call and give 132 after it.
    std::memcpy(&total, block.bytes.get(), 4);
    EXPECT_EQ(total, 132);
    EXPECT_EQ(target.SetQuarviChunk(block.bytes.get(), asked, std::size_t(block.size)), 132);
}

TEST(StateContainerTest, TheChunkTypeFieldSelectsWhatIsApplied) {
    struct Case {
        const char* type;
        int32_t setChunkResult, setSetupResult;
        // How many SetChunk calls are expected, failed ones included.
        std::size_t handed;
        int setupCalls;
        int32_t answer;
    } const cases[] = {
        {"XPst", 0, 0, 1, 1, 132},   {"XPst", 0, -5, 1, 1, 0}, {"XPst", -5, 0, 1, 0, 0},
        {"pref", 0, 0, 1, 0, 132},   {"pref", -5, 0, 1, 0, 0}, {"curS", 0, 0, 0, 0, 132},
    };
    // XPst hands over the chunk and then sets the setup; an error in either step makes the answer
    // 0, and a failed chunk skips the setup. pref hands over the chunk alone. curS applies nothing
    // and still answers the full 132.
    for (const Case& c : cases) {
        ChunkDouble source(1, 100);
        Block block = Build(source, qr::ZCFourCC(c.type));
        ChunkDouble target(1, 0);
        target.setChunkResult = c.setChunkResult;
        target.setSetupResult = c.setSetupResult;
        EXPECT_EQ(target.SetQuarviChunk(block.bytes.get(), kPreset, std::size_t(block.size)), c.answer) << c.type;
        EXPECT_EQ(target.received.size(), c.handed) << c.type;
        EXPECT_EQ(target.setupCalls, c.setupCalls) << c.type;
    }
}

TEST(StateContainerTest, HeadersInEitherByteOrderAndBadContainers) {
    ChunkDouble source(1, 100);
    struct Case {
        const char* name;
        // Damages or converts the freshly built block before it is read; null-effect entries rely
        // on lengthCut instead.
        void (*spoil)(Block&);
        // Taken off a length of 128, which just covers header and payload. Cutting 5 leaves 123,
        // too short for the payload; cutting 110 leaves 18, less than the 28-byte header.
        std::size_t lengthCut;
        int32_t answer;
    } const cases[] = {
        {"as built", [](Block&) {}, 0, 132},
        {"host order, version 4",
         [](Block& b) {
             // Field decodes big-endian and the memcpy stores the result natively, so the whole
             // header turns to host order.
             for (int f = 0; f < 7; ++f) {
                 const int32_t v = b.Field(f);
                 std::memcpy(b.bytes.get() + 4 * f, &v, 4);
             }
         },
         0, 132},
        {"host order, chunk type stored big-endian",
         [](Block& b) {
             // Stops before field 6: the chunk type keeps its big-endian bytes while the rest is
             // in host order, and the reader must accept that mix too.
             for (int f = 0; f < 6; ++f) {
                 const int32_t v = b.Field(f);
                 std::memcpy(b.bytes.get() + 4 * f, &v, 4);
             }
         },
         0, 132},
        {"version 5 in both orders", [](Block& b) { b.SetRaw(1, 0x05000005u); }, 0, 0},
        {"version 0", [](Block& b) { b.SetRaw(1, 0); }, 0, 0},
        {"payload past the data", [](Block&) {}, 5, 0},
        {"negative payload size", [](Block& b) { b.SetRaw(5, 0xFFFFFFFFu); }, 0, 0},
        {"shorter than a header", [](Block&) {}, 110, 0},
    };
    // The spoiled values read the same in either byte order: 0x05000005 is no valid version both
    // ways, and 0xFFFFFFFF is -1 both ways. No choice of order can rescue them.
    for (const Case& c : cases) {
        Block block = Build(source);
        c.spoil(block);
        // Taken after spoil, so the later comparison shows whether a refused call converted the
        // header before it gave up.
        std::vector<char> before(block.bytes.get(), block.bytes.get() + block.size);
        ChunkDouble target(1, 0);
        // Neither setB nor a value from the header, so both outcomes can be told apart.
        target.setup = 0;
        const std::size_t length = std::size_t(block.size) - 4 - c.lengthCut; // without the unused tail
        EXPECT_EQ(target.SetQuarviChunk(block.bytes.get(), kPreset, length), c.answer) << c.name;
        if (c.answer == 0) {
            // Refused: the plug-in is left as it was and the block is untouched.
            EXPECT_TRUE(target.received.empty()) << c.name;
            EXPECT_EQ(target.setup, 0u) << c.name;
            EXPECT_EQ(std::memcmp(before.data(), block.bytes.get(), before.size()), 0) << c.name;
        } else {
            EXPECT_EQ(target.setup, kSetupB) << c.name;
            ASSERT_EQ(target.received.size(), 1u) << c.name;
            EXPECT_EQ(target.received[0].bytes, source.chunk) << c.name;
        }
    }
}

TEST(StateContainerTest, TotalsBeyondThe32BitHeaderAreRefused) {
    // 3 chunks of 1 GB: the total does not fit the header; nothing is built.
    class Huge : public ChunkDouble {
    public:
        // The base holds no bytes; only the reported size is huge, so the test needs no large
        // memory. The sum is 3,221,225,472 against a signed 32-bit limit of 2,147,483,647.
        Huge() : ChunkDouble(3, 0) {}
        int32_t GetChunkSize(std::size_t& size, bool, unsigned) override {
            size = std::size_t(1) << 30;
            return 0;
        }
    } proxy;
    EXPECT_EQ(proxy.GetQuarviChunkSize(false), 0);
}

/** A plug-in that serves "SetChunk" by request and, as a request's receiver may, grows the memory
    object it is handed. */
class ResizingRequestPlugin final : public ZCPluginInstanceProxy {
public:
    // Lists SetChunk as its one request method, which makes the inherited SetChunk arrive here as
    // a request with the payload in m_mem_obj.
    int32_t CallPluginAPI3(qr::ZCPluginAPICallParams& call) override {
        const auto request = nlohmann::json::parse(call.m_request_c_str);
        nlohmann::json result = nlohmann::json::object();
        if (request["method"] == "GetAllQuarviAPI3FunctionNames") result["func-names"] = {"SetChunk"};
        if (request["method"] == "SetChunk" && call.m_mem_obj != nullptr) {
            const auto* bytes = static_cast<const char*>(call.m_mem_obj->GetPtr());
            // Must come before the resize and the fill, which destroy the payload.
            handed.assign(bytes, bytes + call.m_mem_obj->GetPtrSize());
            // Growing to 1 MiB and filling with 0xEE would show up in the caller's 132-byte block
            // if the memory object shared it.
            call.m_mem_obj->ResizePtr(1 << 20);
            call.m_mem_obj->Memset(0xEE);
        }
        qr::WriteAPI3Reply(call, nlohmann::json{{"id", 1}, {"method", request["method"]}, {"result", result}}.dump());
        return 0;
    }
    using ZCPluginInstanceProxy::CallPluginAPI3;
    // Reading an XPst container also sets the setup; no library is loaded here to take that call.
    int32_t SetActiveSetupType(unsigned) override { return 0; }
    std::vector<char> handed;
};

TEST(StateContainerTest, APluginServingSetChunkByRequestGetsAPayloadOfItsOwn) {
    ChunkDouble source(1, 100);
    Block block = Build(source);
    ASSERT_EQ(block.size, 132);
    const std::vector<char> before(block.bytes.get(), block.bytes.get() + block.size);

    ResizingRequestPlugin plugin;
    // Fetches the method list first; the support query below depends on it.
    plugin.GetAllQuarviAPI3FunctionNames();
    ASSERT_TRUE(plugin.IsQuarviAPI3FuncSupported("SetChunk"));
    EXPECT_EQ(plugin.SetQuarviChunk(block.bytes.get(), kPreset, std::size_t(block.size)), 132);
    EXPECT_EQ(plugin.handed, source.chunk);
    // Past the header (now in host order) the caller's block is as it was.
    EXPECT_TRUE(std::equal(before.begin() + 28, before.end(), block.bytes.get() + 28));
}

// The real equaliser: its state carried by a container into a fresh instance.

std::vector<double> ParamStates(ZCPluginInstanceProxy& proxy) {
    std::vector<double> states;
    for (int index = 0; index < 512; ++index) {
        double state = 0;
        if (proxy.GetParamState(index, &state) != 0) break;
        states.push_back(state);
    }
    return states;
}

TEST(StateContainerTest, TheEqualisersStateMovesIntoAFreshInstance) {
    TONARO_REQUIRE_EQWELL();
    // Comes after the skip and before any proxy; the inner scope destroys both proxies before
    // RM::Dispose runs.
    ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
    {
        ZCPluginInstanceProxy source(EqwellInfo("EQ2S"));
        ASSERT_EQ(source.LoadPluginDLL(), 0);
        ASSERT_EQ(source.CreateAlg(), 0);
        source.InitInstanceData();
        ZCPluginInstanceProxy fresh(EqwellInfo("EQ2S"));
        ASSERT_EQ(fresh.LoadPluginDLL(), 0);
        ASSERT_EQ(fresh.CreateAlg(), 0);
        fresh.InitInstanceData();

        const std::vector<double> defaults = ParamStates(source);
        ASSERT_GT(defaults.size(), 2u);
        ASSERT_EQ(source.SetActiveSetupType(kSetupB), 0);
        for (unsigned index : {2u, 3u}) {
            qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
            ASSERT_EQ(source.UpdatePar(index, 900, &chain), 0);
        }
        const std::vector<double> changed = ParamStates(source);
        // Without a real change, a fresh instance still at its defaults would match and the
        // restore would prove nothing.
        ASSERT_NE(changed, defaults);

        Block block = Build(source);
        ASSERT_GT(block.size, ZCPluginInstanceProxy::kContainerHeaderBytes);
        EXPECT_EQ(block.Field(4), int32_t(kSetupB));
        EXPECT_EQ(fresh.SetQuarviChunk(block.bytes.get(), kPreset, std::size_t(block.size)), block.size);
        // The chunk carries real-world values, so states come back up to rounding.
        const std::vector<double> restored = ParamStates(fresh);
        ASSERT_EQ(restored.size(), changed.size());
        for (std::size_t i = 0; i < restored.size(); ++i) EXPECT_NEAR(restored[i], changed[i], 1e-4) << i;
        unsigned setup = 0;
        EXPECT_EQ(fresh.GetActiveSetupType(setup), 0);
        EXPECT_EQ(setup, kSetupB);

        source.DisposeAlg();
        fresh.DisposeAlg();
    }
    qr::RM::Dispose();
}

} // namespace
