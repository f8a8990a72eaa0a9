// The developer dumps of process memory: what is read from the test host, what the alert shows,
// and that every buffer is freed, refusals included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ScriptedDialogs.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestProcessHost;

namespace {

// Copies the four raw bytes of value to a word position, so word 2 lands in bytes 8 to 11. A
// double fails the static_assert, which is why the callers write 0.5f and int32_t(7). The buffer
// must already hold the word, as nothing here checks its size.
template <typename T> void PutWord(std::vector<uint8_t>& memory, int word, T value) {
    static_assert(sizeof value == 4);
    std::memcpy(memory.data() + std::size_t(word) * 4, &value, 4);
}

// Each test builds its algorithm with bound(), plants words in the host's memory areas and
// captures the text of a dump with shownAlert().
class cALGORITHMDumpsTest : public tonaro::testing::HostedAlgorithmTest {
protected:
    /** An algorithm of that component type bound to the host: 8 states, 16 coefficients at 4,
        4 code words at 1. */
    TestAlgorithm& bound(const char* type = "raPI") {
        // Called for container_, which the constructor below takes. The assignment to algorithm_
        // then replaces any earlier instance, so a loop gets a fresh algorithm per case and
        // references from the previous case must no longer be used.
        make();
        qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        component.componentType = qr::ZCFourCC(type);
        algorithm_ = std::make_unique<TestAlgorithm>(container_, component);
        algorithm_->SetExecCallBack(TestProcessHost::Callback, host_.RefCon());
        qr::ProcessMemory::SDSPReqRes& requirements = algorithm_->DSPReqRes();
        requirements.internalX = 8;
        requirements.internalY = 16;
        requirements.internalP = 4;
        algorithm_->SetCoefsOfs(4);
        algorithm_->SetCodeOfs(1);
        // Five words: the code starts at word 1 and is 4 words long.
        host_.fCode.resize(5 * 4);
        // Operations recorded during set-up are dropped, so later checks see only what the test
        // itself causes.
        host_.operations.clear();
        return *algorithm_;
    }
    /** The one alert shown, answered with its button 0. */
    platform::AlertRequest shownAlert(const std::function<int()>& dump, int expected = 0) {
        platform::ScriptedDialogs dialogs;
        dialogs.pressAlertButton(0);
        EXPECT_EQ(dump(), expected);
        // An answer left over means that no alert took it, so this catches a dump that stayed
        // silent.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        // back() on an empty list is undefined, so a missing alert yields an empty request and the
        // caller's text comparison fails instead.
        return dialogs.alerts().empty() ? platform::AlertRequest{} : dialogs.alerts().back();
    }
};

constexpr const char* kWordsHeader = " ===  index: int32_t = double = hex   ====\n";

// The arguments are area, page and page size in words. Page 1 of size 2 starts at word 1 * 2 = 2
// and shows words 2 and 3, each as the same 32 bits read in three ways.
TEST_F(cALGORITHMDumpsTest, StatePagesShowEachWordAsIntegerDoubleAndHex) {
    TestAlgorithm& algorithm = bound();
    // As a float the bits of integer 7 are a denormal, 7 * 2^-149, about 9.80909e-45. The other
    // way round, 0.5f has the bits 0x3F000000, which read as integer 1056964608.
    PutWord(host_.fStates, 2, int32_t(7));
    PutWord(host_.fStates, 3, 0.5f);
    // With every bit set the word is a NaN with its sign bit on, hence the "-nan" in the expected
    // line.
    PutWord(host_.fStates, 7, int32_t(-1));
    const platform::AlertRequest alert = shownAlert([&] { return algorithm.DumpDSPToScreen(0, 1, 2); });
    EXPECT_EQ(alert.title, "======= States ========");
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(alert.message, std::string(kWordsHeader) + "2: 7 = 9.80909e-45 = 0x00000007\n"
                                                         "3: 1056964608 = 0.5 = 0x3F000000\n");
    // Page 2 of size 3 would cover words 6 to 8, but the area has 8 words, so it ends at 7. Page 4
    // of size 2 starts at word 8, just past the end, and page -1 lies before the start; both still
    // show the header and return 0.
    struct Case {
        int page, size;
        std::string lines;
    } const cases[] = {
        {2, 3, "6: 0 = 0 = 0x00000000\n7: -1 = -nan = 0xFFFFFFFF\n"}, // cut at the area's end
        {4, 2, ""},
        {-1, 2, ""},
    };
    for (const Case& c : cases) {
        const platform::AlertRequest page = shownAlert([&] { return algorithm.DumpDSPToScreen(0, c.page, c.size); });
        EXPECT_EQ(page.message, kWordsHeader + c.lines) << c.page << " " << c.size;
    }
}

// The two sources hold different values at word 1, 0.25 in the image and 0.75 in the host, so the
// displayed number tells which one was read.
TEST_F(cALGORITHMDumpsTest, NativeCoefficientsComeFromTheImageAndOthersFromProcessMemory) {
    struct Case {
        const char* type;
        bool fromImage;
    } const cases[] = {{"raPI", true}, {"fhPI", false}, {"sigN", false}};
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = bound(c.type);
        algorithm.CoefImage(0).assign(16 * 4, 0);
        PutWord(algorithm.CoefImage(0), 1, 0.25f);
        // The host's words are shifted by the coefficient offset of 4, while the image above
        // starts at 0. Both host areas get the same value, so the expected text does not depend on
        // which of them is read.
        PutWord(host_.fCoefs[0], 4 + 1, 0.75f);
        PutWord(host_.fCoefs[1], 4 + 1, 0.75f);
        const platform::AlertRequest alert = shownAlert([&] { return algorithm.DumpDSPToScreen(1, 0, 2); });
        EXPECT_EQ(alert.title, "======= Coefs ========") << c.type;
        const std::string word1 = c.fromImage ? "1: 1048576000 = 0.25 = 0x3E800000\n" : "1: 1061158912 = 0.75 = 0x3F400000\n";
        EXPECT_EQ(alert.message, kWordsHeader + std::string("0: 0 = 0 = 0x00000000\n") + word1) << c.type;
        // The image needs no exchange with the host, so operation 5 must not occur for "raPI".
        EXPECT_EQ(host_.Count(5), c.fromImage ? 0 : 1) << c.type;
    }
}

TEST_F(cALGORITHMDumpsTest, ProgramMemoryIsShownInHexOnlyForNonNativeCode) {
    TestAlgorithm& dsp = bound("sigN");
    // Code offset 1 plus word 1: the dump must show this as index 1, not 2.
    PutWord(host_.fCode, 1 + 1, int32_t(0x1234ABCD));
    platform::AlertRequest alert = shownAlert([&] { return dsp.DumpDSPToScreen(2, 0, 3); });
    EXPECT_EQ(alert.title, "======= Program ========");
    EXPECT_EQ(alert.message, " ===  index: hex   ====\n0: 0x00000000\n1: 0x1234ABCD\n2: 0x00000000\n");
    // "fhPI" reads its coefficients from the host as "sigN" does, yet its program memory is
    // refused as for "raPI". Kinds 3 and -1 are the nearest values outside 0 to 2.
    struct Case {
        const char* type;
        int kind;
        std::string message;
    } const cases[] = {
        {"raPI", 2, "Invalid request to read program memory in native"},
        {"fhPI", 2, "Invalid request to read program memory in native"},
        {"sigN", 3, "Invalid DSP type to dump"},
        {"sigN", -1, "Invalid DSP type to dump"},
    };
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = bound(c.type);
        // An invalid request is explained in an alert and still returns 0, the default
        // shownAlert() expects. DumpDSP answers -1 for the same kinds of request.
        alert = shownAlert([&] { return algorithm.DumpDSPToScreen(c.kind, 0, 4); });
        EXPECT_EQ(alert.message, c.message) << c.type << " " << c.kind;
        EXPECT_EQ(host_.Count(5), 0) << "nothing read";
    }
}

// Unlike the screen dump, DumpDSP has no image to fall back on: "raPI" coefficients give -1
// without a read. Operations 1 and 4 must each occur once for a successful dump and not at all for
// a refused one.
TEST_F(cALGORITHMDumpsTest, DumpDSPReadsTheAreasItMayAndShowsNothing) {
    struct Case {
        const char* type;
        int kind;
        int result;
        int reads;
    } const cases[] = {
        {"raPI", 0, 0, 1}, {"raPI", 1, -1, 0}, {"raPI", 2, -1, 0}, {"fhPI", 1, 0, 1},
        {"fhPI", 2, -1, 0}, {"sigN", 1, 0, 1}, {"sigN", 2, 0, 1}, {"sigN", 5, -1, 0},
    };
    platform::ScriptedDialogs dialogs; // an alert would be unexpected
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = bound(c.type);
        EXPECT_EQ(algorithm.DumpDSP(c.kind), c.result) << c.type << " " << c.kind;
        EXPECT_EQ(host_.Count(1), c.reads) << c.type << " " << c.kind;
        EXPECT_EQ(host_.Count(4), c.reads) << c.type << " " << c.kind;
    }
    EXPECT_TRUE(dialogs.alerts().empty());
}

// A refusal by the host differs from an invalid request: the dump returns -1 and no alert appears.
// Operations 5 and 1 are refused in turn, so the dumps are stopped at two different points and
// must free what they hold at each.
TEST_F(cALGORITHMDumpsTest, RefusedReadsShowNothingAndLeaveNoBuffer) {
    platform::ScriptedDialogs dialogs;
    for (const int refused : {5, 1}) {
        TestAlgorithm& algorithm = bound("sigN");
        // Without an external the two external dumps would have nothing to read and could not meet
        // the refusal.
        algorithm.DSPReqRes().extBuffs.resize(1);
        algorithm.DSPReqRes().extBuffs[0].MemSpace = qr::ZCFourCC("LMEM");
        algorithm.DSPReqRes().extBuffs[0].Count = 2;
        host_.refused = {refused};
        EXPECT_EQ(algorithm.DumpDSP(0), -1) << refused;
        EXPECT_EQ(algorithm.DumpDSPToScreen(1, 0, 4), -1) << refused;
        EXPECT_EQ(algorithm.DumpAllDSPExternalsToScreen(), -1) << refused;
        EXPECT_EQ(algorithm.DumpAnExternalToScreen(0), -1) << refused;
        EXPECT_EQ(host_.liveBuffers, 0) << refused;
    }
    EXPECT_TRUE(dialogs.alerts().empty());
}

// The three spaces cover the cases: XMEM prints one part, LMEM prints an X and a Y part, and ZMEM
// prints its heading line alone.
TEST_F(cALGORITHMDumpsTest, ExternalsShowTheirXAndYParts) {
    TestAlgorithm& algorithm = bound("sigN");
    qr::ProcessMemory::ExtBuffVector externals(3);
    externals[0].MemSpace = qr::ZCFourCC("XMEM"), externals[0].Count = 1, externals[0].Offset = 0;
    externals[1].MemSpace = qr::ZCFourCC("LMEM"), externals[1].Count = 2, externals[1].Offset = 4;
    externals[2].MemSpace = qr::ZCFourCC("ZMEM"), externals[2].Count = 2, externals[2].Offset = 0;
    algorithm.SetExtBuffInfo(externals);
    PutWord(host_.fX, 0, int32_t(3));
    // External 1 has offset 4, so host words 4 and 5 appear as indexes 0 and 1. The Y words differ
    // from the X words, so swapped parts would show.
    PutWord(host_.fX, 4, 1.0f);
    PutWord(host_.fX, 5, int32_t(2));
    PutWord(host_.fY, 4, int32_t(5));
    PutWord(host_.fY, 5, -2.0f);
    const std::string x0 = "===== External #0 Count=1, Offset=0 *****\n===== XMEM =====\n"
                           "===== index: int: double: =====\n0: 3: 4.2039e-45\n";
    const std::string l1 = "===== External #1 Count=2, Offset=4 *****\n"
                           "===== XMEM =====\n===== index: int: double: =====\n0: 1065353216: 1\n1: 2: 2.8026e-45\n"
                           "===== YMEM =====\n===== index: int: double: =====\n0: 5: 7.00649e-45\n1: -1073741824: -2\n";
    const std::string z2 = "===== External #2 Count=2, Offset=0 *****\n";
    EXPECT_EQ(shownAlert([&] { return algorithm.DumpAllDSPExternalsToScreen(); }).message,
              "===== Dumping Externals 0..2\n" + x0 + l1 + z2);
    EXPECT_EQ(shownAlert([&] { return algorithm.DumpAnExternalToScreen(1); }).message, l1);
    // Created only now because each shownAlert() call above used dialogs of its own.
    platform::ScriptedDialogs none;
    // The list has three entries, so 3 is the first index past its end.
    EXPECT_EQ(algorithm.DumpAnExternalToScreen(3), -1) << "no such external: nothing shown";
    EXPECT_EQ(algorithm.DumpAnExternalToScreen(-1), -1);
    EXPECT_TRUE(none.alerts().empty());
}

} // namespace
