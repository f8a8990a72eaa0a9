/*
 * Feeds documents to the builder from memory, in pieces, with idle calls and from files, and
 * checks the resulting tree, the return code and the text written back. The builder fills a root
 * element that the caller owns, and it takes one document, so most tests pair a new root with a
 * new builder. Two results have to be read together: the return code tells whether parsing failed,
 * and the root's error code tells whether the document was complete. The file tests repeat the
 * round trip on disk and provoke failures of opening, reading and writing.
 */
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStFileReadMemObj.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCExpatXMLParser.h"
#include "tests/quarvilib/foundation/xml/XMLTestDocuments.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

namespace {

namespace pfs = platform::fs;

/** A parse of `text` in one piece into `root`; its code. */
int parse(CXMLElement& root, const std::string& text, uint32_t levels = 512) {
    CXMLTreeBuilder builder(root);
    // The level limit has to be set before the build, since it decides which elements are created
    // during the parse.
    builder.SetParseLevel(levels);
    return builder.BuildFromSingleBuffer(text.data(), text.size());
}

/** What a builder that parsed `text` writes back. */
std::string rewritten(const std::string& text) {
    CXMLElement root;
    // The same builder parses and writes, because it is the builder, not the root, that remembers
    // the XML declaration.
    CXMLTreeBuilder builder(root);
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), eNoErr);
    std::string out;
    EXPECT_EQ(builder.WriteToString(out), eNoErr);
    return out;
}

long maxResidentKilobytes() {
    rusage usage{};
    // The value is the process's peak, given in kilobytes on Linux. It does not fall when memory
    // is freed, so a difference of two readings shows growth beyond the earlier peak.
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class CXMLTreeBuilderFiles : public ::testing::Test {
protected:
    // Gives the builder's path type for the same file that disk() names for direct access in the
    // checks.
    FM::ZCStPath at(const char* name) const { return FM::ZCStPath(FM::ZCStPath(home.path().c_str()), name); }
    std::filesystem::path disk(const char* name) const { return home.path() / name; }
    tonaro::testing::TempHome home;
};

} // namespace

TEST(CXMLTreeBuilder, TextsAreTrimmedAndQuotedCodesUnquoted) {
    CXMLElement root;
    // The quotes go from 'ABCD', which has four characters between them, but stay on 'ABC'. The
    // line breaks and spaces between the children trim away to an empty root text.
    ASSERT_EQ(parse(root, "<Preset>\n    <Gain>\n        3\n    </Gain>\n"
                          "<Code>'ABCD'</Code><Short>'ABC'</Short><Spaces>\r\n x \t</Spaces></Preset>"),
              eNoErr);
    EXPECT_TRUE(root.IsUsable());
    EXPECT_STREQ(root.GetName().c_str(), "Preset");
    EXPECT_TRUE(root.GetText().empty());
    EXPECT_STREQ(root.SubElementText("Gain"), "3");
    EXPECT_STREQ(root.SubElementText("Code"), "ABCD");
    EXPECT_STREQ(root.SubElementText("Short"), "'ABC'");
    EXPECT_STREQ(root.SubElementText("Spaces"), "x");
}

TEST(CXMLTreeBuilder, TextAroundChildrenIsJoinedAndCDATAIsMarked) {
    CXMLElement root;
    // Trimming applies to CDATA as well, so its outer spaces are lost, while the markup characters
    // inside stay as text.
    ASSERT_EQ(parse(root, "<a>hello<b/>world<c><![CDATA[  <raw> & ]]></c></a>"), eNoErr);
    EXPECT_EQ(root.GetText(), "helloworld");
    const CXMLElement* c = root.SubElement("c");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsCDATA());
    EXPECT_EQ(c->GetText(), "<raw> &");
    EXPECT_FALSE(root.IsCDATA());
}

TEST(CXMLTreeBuilder, TextSplitAcrossPiecesIsJoined) {
    const std::string text = "<a x=\"1\">  spl&amp;it &#65; text  <b>z</b></a>";
    // The cut visits every position, including the middle of tags, of &amp; and of &#65;. Trimming
    // has to wait until the text is complete: trimming each piece would lose the inner spaces next
    // to a cut.
    for (std::size_t cut = 1; cut < text.size(); ++cut) {
        CXMLElement root;
        CXMLTreeBuilder builder(root);
        // Starting from true shows that the first call sets the flag to false itself; even a first
        // piece that lacks just the last > is unfinished.
        bool finished = true;
        ASSERT_EQ(builder.BuildFromBuffer(text.data(), cut, finished), eNoErr);
        EXPECT_FALSE(finished);
        ASSERT_EQ(builder.BuildFromBuffer(text.data() + cut, text.size() - cut, finished), eNoErr);
        EXPECT_TRUE(finished);
        EXPECT_EQ(root.GetText(), "spl&it A text") << cut;
    }
}

TEST(CXMLTreeBuilder, LevelsBelowTheMaximumDepthAreSkipped) {
    const std::string text = "<r a=\"1\">top<c>1<g>2</g></c><c>3</c></r>";
    CXMLElement one;
    // The root is level 0, so a limit of 1 keeps both c elements and drops g. The text of g goes
    // with it: the first c holds 1, not 12.
    ASSERT_EQ(parse(one, text, 1), eNoErr);
    EXPECT_TRUE(one.IsUsable());
    EXPECT_EQ(one.CountSubElements(10), 2);
    EXPECT_EQ(one.GetSubElements()[0]->GetText(), "1");
    EXPECT_EQ(one.GetText(), "top");
    CXMLElement rootOnly;
    ASSERT_EQ(parse(rootOnly, text, 0), eNoErr);
    EXPECT_EQ(rootOnly.CountSubElements(10), 0);
    EXPECT_EQ(rootOnly.GetText(), "top");
    EXPECT_EQ(rootOnly.GetAttribInt("a"), 1);
    EXPECT_TRUE(rootOnly.IsUsable());
}

TEST(CXMLTreeBuilder, SingleByteEncodingsMapByteForByte) {
    CXMLElement root;
    // Each byte becomes the code point of the same number, then UTF-8: E9 gives C3 A9 and FF gives
    // C3 BF. Byte 80 therefore gives U+0080, not the euro sign that windows-1252 has there.
    ASSERT_EQ(parse(root, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9\x80\xFF</r>"), eNoErr);
    EXPECT_EQ(root.GetText(), "\xC3\xA9\xC2\x80\xC3\xBF");
}

TEST(CXMLTreeBuilder, DocumentEntitiesAreNotExpanded) {
    CXMLElement root;
    // The reference to e vanishes without an error, which joins a and b. The predefined &lt; and
    // the numeric reference still give their characters.
    ASSERT_EQ(parse(root, "<!DOCTYPE r [<!ENTITY e \"EXPANDED\">]><r>a&e;b &lt;&#x42;</r>"), eNoErr);
    EXPECT_EQ(root.GetText(), "ab <B");
}

TEST(CXMLTreeBuilder, HostileDocumentsStayBounded) {
    const std::string laughs = tonaro::testing::nestedEntityDeclarations(12);
    const long residentBefore = maxResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();

    CXMLElement inText;
    EXPECT_EQ(parse(inText, laughs + "<r>&l12;</r>"), eNoErr);
    EXPECT_TRUE(inText.GetText().empty());
    CXMLElement inAttribute; // expat expands attribute values: its amplification limit stops it
    EXPECT_EQ(parse(inAttribute, laughs + "<r a=\"&l12;\"/>"), eXMLParserFailed);

    CXMLElement deep;
    EXPECT_EQ(parse(deep, tonaro::testing::nestedXMLDocument(100000)), eNoErr);
    EXPECT_TRUE(deep.IsUsable());
    // Elements beyond the limit are skipped without an error, and the root still counts as
    // complete. The 200000 levels asked for exceed the document's depth, so the count covers the
    // whole chain.
    EXPECT_EQ(deep.CountSubElements(200000), ZCExpatXMLParser::kDefaultMaxDepth);
    CXMLElement capped;
    // Asking for a million levels does not lift the limit past kDeepestMaxDepth.
    EXPECT_EQ(parse(capped, tonaro::testing::nestedXMLDocument(100000), 1000000), eNoErr);
    EXPECT_EQ(capped.CountSubElements(200000), ZCExpatXMLParser::kDeepestMaxDepth);

    // Bounds that only a blow-up passes: the parses take milliseconds and a few megabytes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // The difference is in kilobytes, so the bound is one gigabyte.
    EXPECT_LT(maxResidentKilobytes() - residentBefore, 1024L * 1024);
}

TEST(CXMLTreeBuilder, ASecondDocumentIsRefused) {
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    const std::string text = "<r>1</r>";
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), eNoErr);
    // A second root element after the end is an error to the parser, so a further document needs a
    // new builder. White space after the end is accepted, as the second half shows.
    EXPECT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), eXMLParserFailed);
    const std::string trailingSpace = "  \n";
    bool finished = false;
    CXMLElement other;
    CXMLTreeBuilder again(other);
    EXPECT_EQ(again.BuildFromBuffer(text.data(), text.size(), finished), eNoErr);
    EXPECT_EQ(again.BuildFromBuffer(trailingSpace.data(), trailingSpace.size(), finished), eNoErr);
    EXPECT_TRUE(finished);
}

TEST(CXMLTreeBuilder, IncompleteShortAndMalformedInputAnswerTheirCodes) {
    CXMLElement truncated;
    // Input that just stops is not a parse failure: the code is eNoErr and only the root's error
    // code reveals it. The open b is already attached, hence two children.
    EXPECT_EQ(parse(truncated, "<r><a>1</a><b>"), eNoErr);
    EXPECT_EQ(truncated.GetErrorCode(), eXMLElementIncomplete);
    EXPECT_EQ(truncated.GetSubElements().size(), 2u);

    CXMLElement shortRoot("kept", "");
    CXMLTreeBuilder builder(shortRoot);
    // A three-byte or null buffer is refused before the root is touched, so its name stays. The
    // empty memory object below answers eNoErr instead and marks the root incomplete.
    EXPECT_EQ(builder.BuildFromSingleBuffer("<r>", 3), eMemNullPointer);
    EXPECT_EQ(builder.BuildFromSingleBuffer(nullptr, 10), eMemNullPointer);
    EXPECT_STREQ(shortRoot.GetName().c_str(), "kept");
    EXPECT_EQ(builder.BuildFromZCStMemObj(Utils::ZCStMemObj()), eNoErr);
    EXPECT_EQ(shortRoot.GetErrorCode(), eXMLElementIncomplete);

    CXMLElement malformed;
    EXPECT_EQ(parse(malformed, "<r><a>1</b></r>"), eXMLParserFailed);
    EXPECT_EQ(malformed.GetSubElements().size(), 1u); // what was built stays
}

TEST(CXMLTreeBuilder, TheDeclarationIsWrittenBackAsDeclared) {
    EXPECT_EQ(rewritten("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>1</r>"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>1</r>\n");
    EXPECT_EQ(rewritten("<?xml version=\"1.0\"?><r/>"), "<?xml version=\"1.0\"?>\n<r/>\n");
    EXPECT_EQ(rewritten("<r><c/></r>"), "<r>\n    <c/>\n</r>\n");
    CXMLElement root;
    CXMLTreeBuilder unparsed(root);
    // Without a parsed declaration the output argument keeps its content, so the x has to survive.
    ZCFixedString<63> declaration("x");
    EXPECT_FALSE(unparsed.FormatXMLDecl(declaration));
    EXPECT_STREQ(declaration.c_str(), "x");
}

TEST(CXMLTreeBuilder, WriteParseWriteGivesTheSameText) {
    const std::string first = tonaro::testing::documentOfEveryXMLFeature();
    const std::string second = rewritten(first);
    // The first round already compares byte for byte, so the test document has to be in the
    // writer's own layout.
    EXPECT_EQ(second, first);
    EXPECT_EQ(rewritten(second), first);
}

TEST(CXMLTreeBuilder, ChunkedReadingWithIdleCallsGivesTheSameTree) {
    std::string text = tonaro::testing::documentOfEveryXMLFeature();
    for (int i = 0; i < 100; ++i)
        text.insert(text.rfind("</Preset>"),
                    "    <Filler index=\"" + std::to_string(i) + "\">some text</Filler>\n");
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    int idleCalls = 0;
    // The callback is a plain function pointer, so the lambda cannot capture and gets its counter
    // through the void pointer.
    builder.SetIdleCallBack([](void* calls) { ++*static_cast<int*>(calls); }, &idleCalls);
    EXPECT_EQ(builder.BuildFromSingleBufferWithIdle(text.data(), text.size()), eNoErr);
    // One call follows each piece of 1024 bytes, a shorter last one included; 2049 bytes would
    // give 3.
    EXPECT_EQ(idleCalls, int((text.size() + 1023) / 1024));
    std::string out;
    EXPECT_EQ(builder.WriteToString(out), eNoErr);
    EXPECT_EQ(out, text);

    CXMLElement failing;
    CXMLTreeBuilder failed(failing);
    int failedCalls = 0;
    failed.SetIdleCallBack([](void* calls) { ++*static_cast<int*>(calls); }, &failedCalls);
    // The first 1024 bytes are spaces and parse well. The wrong closing tag lies just behind byte
    // 2000, in the second piece, which fails before its idle call, so one call is counted.
    const std::string bad = std::string(2000, ' ') + "<r></x>" + std::string(2000, ' ');
    EXPECT_EQ(failed.BuildFromSingleBufferWithIdle(bad.data(), bad.size()), eXMLParserFailed);
    EXPECT_EQ(failedCalls, 1);
}

TEST_F(CXMLTreeBuilderFiles, FilesReadAndWriteTheSameTreeAsMemory) {
    const std::string text = tonaro::testing::documentOfEveryXMLFeature();
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    ASSERT_EQ(builder.BuildFromSingleBuffer(text.data(), text.size()), eNoErr);
    // The folder named deeper does not exist yet; writing creates it.
    ASSERT_EQ(builder.WriteToDataFork(at("deeper/preset.xml")), eNoErr);
    EXPECT_EQ(pfs::readTextFile(disk("deeper/preset.xml")).value_or(""), text);
    struct stat info {};
    ASSERT_EQ(stat(disk("deeper/preset.xml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    CXMLElement fromFile;
    CXMLTreeBuilder reader(fromFile);
    ASSERT_EQ(reader.BuildFromFile(at("deeper/preset.xml")), eNoErr);
    std::string out;
    EXPECT_EQ(reader.WriteToString(out), eNoErr);
    EXPECT_EQ(out, text);
    Utils::ZCStMemObj buffer;
    EXPECT_EQ(reader.WriteToZCStMemObj(buffer), eNoErr);
    // The string is built with the buffer's size, so an extra terminating zero counted in that
    // size would make the comparison fail.
    EXPECT_EQ(std::string(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()), text);

    // Here preset.xml, a regular file, stands where a folder is needed.
    EXPECT_EQ(builder.WriteToDataFork(at("deeper/preset.xml/below")), eFMIsNotAFolder);
}

TEST_F(CXMLTreeBuilderFiles, MissingEmptyAndFolderPathsAnswerFileCodes) {
    pfs::writeFileAtomically(disk("empty.xml"), "");
    pfs::createDirectories(disk("folder"));
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"missing.xml", eFMFileNotFound}, {"empty.xml", -1039}, {"folder", -1039}};
    for (const Case& c : cases) {
        CXMLElement root;
        CXMLTreeBuilder builder(root);
        EXPECT_EQ(builder.BuildFromFile(at(c.name)), c.code) << c.name;
        // The root is marked incomplete even when the file could not be opened, unlike a refused
        // memory buffer, which leaves it alone.
        EXPECT_EQ(root.GetErrorCode(), eXMLElementIncomplete) << c.name;
    }
}

TEST_F(CXMLTreeBuilderFiles, AnUnreadableFileAnswersThePermissionCode) {
    pfs::writeFileAtomically(disk("locked.xml"), "<r>1</r>");
    ASSERT_EQ(chmod(disk("locked.xml").c_str(), 0), 0);
    // The superuser reads every file: the parse runs under an unprivileged user id instead.
    const bool superuser = geteuid() == 0;
    if (superuser) {
        // The unprivileged user needs to pass through the home folder, or the failure would come
        // from the folder and not from the file.
        ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
        ASSERT_EQ(seteuid(65534), 0);
    }
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    const int code = builder.BuildFromFile(at("locked.xml"));
    // The user id is restored before the results are checked, so the rest of the test and the
    // later tests run with their normal rights.
    if (superuser) ASSERT_EQ(seteuid(0), 0);
    EXPECT_EQ(code, eFMPermissionErr);
    EXPECT_EQ(root.GetErrorCode(), eXMLElementIncomplete);
}

TEST_F(CXMLTreeBuilderFiles, AFileCutShortBetweenOpeningAndReadingAnswersTheReadCode) {
    std::string text = "<r>";
    while (text.size() < 4 * FM::ZCStFileReadMemObj::kMapFromBytes)
        text += "<c>1</c>";
    text += "</r>";
    pfs::writeFileAtomically(disk("big.xml"), text);
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    // Being static, the path can be used by a lambda without captures, as the callback requires.
    static std::filesystem::path victim;
    victim = disk("big.xml");
    // The callback runs once the file is open and cuts it to 100 bytes, so the failure happens
    // while reading, not while opening.
    builder.SetFileOpenedCallBackForTesting([](void*) { ASSERT_EQ(truncate(victim.c_str(), 100), 0); },
                                            nullptr);
    EXPECT_EQ(builder.BuildFromFile(at("big.xml")), eFMReadFailed);
}

TEST_F(CXMLTreeBuilderFiles, AppendToOpenFileWritesAtTheCursor) {
    CXMLElement root("r", "1");
    CXMLTreeBuilder builder(root);
    pfs::writeFileAtomically(disk("log.xml"), "head\n");
    const int fd = ::open(disk("log.xml").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    // The tree was filled by hand, without a parse, so no declaration is written before the
    // element.
    EXPECT_EQ(builder.AppendToOpenFile(fd), eNoErr);
    ::close(fd);
    EXPECT_EQ(pfs::readTextFile(disk("log.xml")).value_or(""), "head\n<r>1</r>\n");
    EXPECT_NE(builder.AppendToOpenFile(-1), eNoErr);
}

TEST(CXMLTreeBuilder, MemoryRunningOutStopsTheParseWithItsCode) {
    if (!tonaro::testing::kAllocationsCanBeRefused) GTEST_SKIP() << tonaro::testing::kAllocationsCannotBeRefused;
    const std::string text = "<r><big>" + std::string(1 << 20, 'x') + "</big></r>";
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    int code = 0;
    {
        // The text is 1 MiB and requests from 256 KiB on are meant to fail, so storing it cannot
        // succeed. The block ends before the checks, which then run with normal allocation.
        const tonaro::testing::FailingLargeAllocations failing(256 * 1024);
        code = builder.BuildFromSingleBuffer(text.data(), text.size());
    }
    EXPECT_EQ(code, eMemNewFailed);
    EXPECT_EQ(root.GetErrorCode(), eXMLElementIncomplete);
}
