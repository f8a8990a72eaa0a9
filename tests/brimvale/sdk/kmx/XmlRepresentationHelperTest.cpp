/*
 * Checks the XML text that XmlRepresentationHelper writes to a stream. Its constructor writes the
 * head at once and its destructor closes whatever is open and adds the tail, so the tests destroy
 * the writer before they read the result. In between, pages hold cells and cells hold layers, and
 * a call that does not fit the current level is refused. TextStream gathers the output, lines()
 * splits it at carriage returns and body() cuts off head and tail, leaving the elements a test
 * asked for.
 */
#include "brimvale/sdk/kmx/XmlRepresentationHelper.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brimvale/sdk/kmx/LightObject.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** A stream that appends everything written to a text. */
class TextStream final : public LightObject<IBStream> {
public:
    tresult read(void*, int32_t, int32_t* n) override {
        if (n != nullptr) *n = 0;
        return kResultFalse;
    }
    tresult write(const void* buffer, int32_t numBytes, int32_t* written) override {
        text.append(static_cast<const char*>(buffer), size_t(numBytes));
        if (written != nullptr) *written = numBytes;
        return kResultOk;
    }
    // Seeking is refused, so the writer has to manage with appending alone.
    tresult seek(int64_t, int32_t, int64_t*) override { return kResultFalse; }
    tresult tell(int64_t* position) override {
        *position = int64_t(text.size());
        return kResultOk;
    }

    std::string text;
};

// Appears in the plugin line as 32 upper-case hex digits in array order; the zero and the small
// values test that leading zeros are kept.
const uint8_t kClassId[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 1, 2, 3, 4, 5, 6, 0xFF};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string line;
    std::istringstream in(text);
    // Lines end in a carriage return without a line feed. One at the very end of the text does not
    // produce an extra empty line.
    while (std::getline(in, line, '\r'))
        result.push_back(line);
    return result;
}

// The copies include the terminating zero. Their length comes from the texts alone, so a title
// must fit the field it goes to.
ParameterInfo parameter(ParamId id, const char16_t* title, const char16_t* shortTitle = u"",
                        int32_t steps = 0, int32_t flags = 0) {
    ParameterInfo info;
    info.id = id;
    std::memcpy(info.title, title, sizeof(char16_t) * (std::char_traits<char16_t>::length(title) + 1));
    std::memcpy(info.shortTitle, shortTitle,
                sizeof(char16_t) * (std::char_traits<char16_t>::length(shortTitle) + 1));
    info.stepCount = steps;
    info.flags = flags;
    return info;
}

class XmlRepresentationHelperTest : public ::testing::Test {
protected:
    // Leaves info.host unset, which keeps the host attribute out of the representation line.
    XmlRepresentationHelperTest() {
        std::strcpy(info.vendor, "Remote Co");
        std::strcpy(info.name, "Generic 2 Cells");
        std::strcpy(info.version, "1.0");
    }
    // Writers are locals of the test bodies and thus destroyed first; their closing text still
    // needs the stream.
    ~XmlRepresentationHelperTest() override { stream->release(); }

    // Writes the head immediately, so changes to info have to be made before this call.
    std::unique_ptr<XmlRepresentationHelper> writer() {
        return std::make_unique<XmlRepresentationHelper>(info, "Brimvale Media Technologies", "Noise Gate",
                                                         kClassId, stream);
    }
    /** The lines between the five head lines and the two tail lines. */
    std::vector<std::string> body() {
        std::vector<std::string> all = lines(stream->text);
        // A document of fewer than seven lines would make the two cut positions cross, so a marker
        // is returned that fails the comparison readably.
        if (all.size() < 7) return {"(too short)"};
        return {all.begin() + 5, all.end() - 2};
    }

    RepresentationInfo info;
    TextStream* stream = new TextStream();
};

TEST_F(XmlRepresentationHelperTest, AnEmptyDocumentIsTheHeadAndTheTail) {
    // Creates a writer and destroys it at once, which writes head and tail with nothing between.
    writer().reset();
    EXPECT_EQ(stream->text.find('\n'), std::string::npos);
    const std::vector<std::string> all = lines(stream->text);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(all[1], std::string("<!DOCTYPE kmxXML PUBLIC \"-//Brimvale//DTD KMX Remote 1.1//EN\" \"") +
                          XmlRepresentationHelper::kSystemId + "\">");
    EXPECT_EQ(all[2], "<kmxXML version=\"1.0\">");
    EXPECT_EQ(all[3], "<plugin classID=\"0123456789ABCDEF00010203040506FF\" name=\"Noise Gate\" "
                      "vendor=\"Brimvale Media Technologies\"/>");
    EXPECT_EQ(all[4], "\t<representation name=\"Generic 2 Cells\" vendor=\"Remote Co\" version=\"1.0\">");
    EXPECT_EQ(all[5], "\t</representation>");
    EXPECT_EQ(all[6], "</kmxXML>");
}

TEST_F(XmlRepresentationHelperTest, AHostIsNamedAfterTheVersion) {
    std::strcpy(info.host, "Studio");
    writer().reset();
    EXPECT_EQ(
        lines(stream->text)[4],
        "\t<representation name=\"Generic 2 Cells\" vendor=\"Remote Co\" version=\"1.0\" host=\"Studio\">");
}

TEST_F(XmlRepresentationHelperTest, PagesCellsAndLayersWithTheirAttributes) {
    auto xml = writer();
    // Null arguments leave out their attribute. The last argument of addCellWithLayer is a style
    // whose attribute name follows the layer type: "bar" becomes ledStyle on an LED, "push"
    // becomes switchStyle on a switch.
    EXPECT_TRUE(xml->startPage("Page 1"));
    EXPECT_TRUE(xml->addCellWithLayer(XmlRepresentationHelper::kKnob, 0, nullptr, nullptr));
    EXPECT_TRUE(xml->addCellWithLayer(XmlRepresentationHelper::kLed, 5, "meter", "bar"));
    EXPECT_TRUE(xml->addCellWithLayer(XmlRepresentationHelper::kSwitch, 6, nullptr, "push"));
    EXPECT_TRUE(xml->addCellWithLayer(XmlRepresentationHelper::kFader, 7, "level", nullptr));
    EXPECT_TRUE(xml->endPage());
    // Unit 0 is a real unit and is written as unitID="0"; the first page passes no unit and gets
    // no attribute. This page is left open for the destructor to close.
    EXPECT_TRUE(xml->startPage("Units", 0));
    xml.reset();
    EXPECT_EQ(body(),
              (std::vector<std::string>{
                  "<page name=\"Page 1\">", "<cell>", "<layer type=\"knob\" parameterID=\"0\"/>", "</cell>",
                  "<cell>", "<layer type=\"LED\" parameterID=\"5\" function=\"meter\" ledStyle=\"bar\"/>",
                  "</cell>", "<cell>", "<layer type=\"switch\" parameterID=\"6\" switchStyle=\"push\"/>",
                  "</cell>", "<cell>", "<layer type=\"fader\" parameterID=\"7\" function=\"level\"/>",
                  "</cell>", "</page>", "<page name=\"Units\" unitID=\"0\">", "</page>"}));
}

TEST_F(XmlRepresentationHelperTest, CallsOutOfOrderWriteNothing) {
    auto xml = writer();
    // The head is already written here, so an unchanged size proves that the refused calls left no
    // partial element.
    const size_t head = stream->text.size();
    EXPECT_FALSE(xml->startCell());
    EXPECT_FALSE(xml->endPage());
    EXPECT_FALSE(xml->startLayer(XmlRepresentationHelper::kKnob, 1, nullptr, nullptr, true));
    EXPECT_FALSE(xml->addCellWithLayer(XmlRepresentationHelper::kKnob, 1, nullptr, nullptr));
    EXPECT_EQ(stream->text.size(), head);
    EXPECT_EQ(xml->level(), 0);
}

TEST_F(XmlRepresentationHelperTest, DestructionClosesAnOpenLayerCellAndPage) {
    auto xml = writer();
    xml->startPage("P");
    xml->startCell();
    // The final false keeps the layer element open instead of ending it in the same tag. The
    // destructor then has three levels to close, innermost first.
    xml->startLayer(XmlRepresentationHelper::kDisplay, 3, nullptr, "big", false);
    xml.reset();
    EXPECT_EQ(body(), (std::vector<std::string>{"<page name=\"P\">", "<cell>",
                                                "<layer type=\"display\" parameterID=\"3\" style=\"big\">",
                                                "</layer>", "</cell>", "</page>"}));
}

TEST_F(XmlRepresentationHelperTest, ParameterLayersFollowTheParameterKind) {
    auto xml = writer();
    xml->startPage("P");
    // The kind decides the layer: a read-only parameter becomes an LED, one with a single step a
    // looping push switch, and the plain one a knob. Meter and Gain both have 0 steps, so the flag
    // alone separates them.
    xml->addCellWithParameterLayer(parameter(1, u"Meter", u"", 0, kIsReadOnly), nullptr);
    xml->addCellWithParameterLayer(parameter(2, u"Bypass", u"", 1), nullptr);
    xml->addCellWithParameterLayer(parameter(3, u"Gain"), "main");
    xml.reset();
    EXPECT_EQ(
        body(),
        (std::vector<std::string>{
            "<page name=\"P\">", "<cell>", "<layer type=\"LED\" parameterID=\"1\"/>", "</cell>", "<cell>",
            "<layer type=\"switch\" parameterID=\"2\" switchStyle=\"pushIncLooped\"/>", "</cell>", "<cell>",
            "<layer type=\"knob\" parameterID=\"3\" function=\"main\"/>", "</cell>", "</page>"}));
}

TEST_F(XmlRepresentationHelperTest, TitleDisplaysCarryTheTitleAndItsShortForms) {
    struct Row {
        const char16_t* title;
        const char16_t* shortTitle;
        std::vector<std::string> names;
    };
    // "Lo Freq" loses its space and is then also cut to four characters, "LoFr". The short titles
    // "G", "Out" and the empty one yield no name of their own; the four-character form comes from
    // the title instead, as in "Outp". For "Gain" that form equals the title and is not repeated.
    const Row rows[] = {
        {u"Frequency", u"Lo Freq", {"<name>Frequency</name>", "<name>LoFreq</name>", "<name>LoFr</name>"}},
        {u"Gain", u"G", {"<name>Gain</name>"}},
        {u"Output", u"Out", {"<name>Output</name>", "<name>Outp</name>"}},
        {u"Attack Time", u"", {"<name>Attack Time</name>", "<name>Atta</name>"}},
    };
    for (const Row& row : rows) {
        // The rows share one stream, and body() expects it to hold a single document.
        stream->text.clear();
        auto xml = writer();
        xml->startPage("P");
        EXPECT_TRUE(xml->addCellWithTitledLayer(parameter(4, row.title, row.shortTitle), nullptr));
        xml.reset();
        std::vector<std::string> expected{"<page name=\"P\">", "<cell>",
                                          "<layer type=\"knob\" parameterID=\"4\">", "<titleDisplay>"};
        expected.insert(expected.end(), row.names.begin(), row.names.end());
        expected.insert(expected.end(), {"</titleDisplay>", "</layer>", "</cell>", "</page>"});
        EXPECT_EQ(body(), expected);
    }
}

TEST_F(XmlRepresentationHelperTest, ReservedCharactersInTextsAreEscaped) {
    std::strcpy(info.name, "A&B <\"x\">");
    // Built directly because writer() has a fixed vendor and plug-in name. The three names cover
    // attribute values, the title further down covers element text.
    auto xml = std::make_unique<XmlRepresentationHelper>(info, "O'Neil", "Gate", kClassId, stream);
    xml->startPage("<Main>");
    xml->startCell();
    xml->startLayer(XmlRepresentationHelper::kKnob, 1, nullptr, nullptr, false);
    xml->writeTitleDisplay(parameter(1, u"In & Out"));
    xml.reset();
    const std::vector<std::string> all = lines(stream->text);
    EXPECT_EQ(all[3],
              "<plugin classID=\"0123456789ABCDEF00010203040506FF\" name=\"Gate\" vendor=\"O&apos;Neil\"/>");
    EXPECT_EQ(
        all[4],
        "\t<representation name=\"A&amp;B &lt;&quot;x&quot;&gt;\" vendor=\"Remote Co\" version=\"1.0\">");
    EXPECT_EQ(all[5], "<page name=\"&lt;Main&gt;\">");
    EXPECT_EQ(all[9], "<name>In &amp; Out</name>");
}

TEST_F(XmlRepresentationHelperTest, ControlCharactersAndBrokenTextStillGiveWellFormedXml) {
    // The tab survives as a character reference, while 0x01 and 0x1F are dropped, since XML 1.0
    // cannot carry them even as references.
    std::strcpy(info.name, "Tab\there\x01\x1F");
    // A raw line break in an attribute would reach a parser as a space, hence the references. In
    // the plug-in name the lone lead byte 0xC3 goes but the bracket after it stays; the encoded
    // surrogate U+D800 and the noncharacter U+FFFE go completely.
    auto xml = std::make_unique<XmlRepresentationHelper>(info, "Line\nbreak\r", "Bad \xC3(\xED\xA0\x80\xEF\xBF\xBE!",
                                                         kClassId, stream);
    // The literal is split because a hex escape takes every hex digit that follows, and "Be" would
    // be read as part of it.
    xml->startPage("\x07" "Bell \xE2\x82\xAC");
    xml->startCell();
    xml->startLayer(XmlRepresentationHelper::kKnob, 1, nullptr, nullptr, false);
    // U+1F3B5 is a surrogate pair in UTF-16 and has to come out as one four-byte UTF-8 sequence,
    // not as two encoded halves.
    xml->writeTitleDisplay(parameter(1, u"Null\u0008 and \U0001F3B5"));
    xml.reset();
    const std::vector<std::string> all = lines(stream->text);
    ASSERT_GE(all.size(), 10u);
    EXPECT_EQ(all[3], "<plugin classID=\"0123456789ABCDEF00010203040506FF\" name=\"Bad (!\" "
                      "vendor=\"Line&#10;break&#13;\"/>");
    EXPECT_EQ(all[4], "\t<representation name=\"Tab&#9;here\" vendor=\"Remote Co\" version=\"1.0\">");
    EXPECT_EQ(all[5], "<page name=\"Bell \xE2\x82\xAC\">");
    EXPECT_EQ(all[9], "<name>Null and \xF0\x9F\x8E\xB5</name>");

    // An XML 1.0 parser takes the whole document (the DTD is not fetched).
    // Named by process: the app-side and synth-side programs run this case at the same time.
    const std::string path = ::testing::TempDir() + "representation-" + std::to_string(getpid()) + ".xml";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(stream->text.data(), 1, stream->text.size(), out);
    std::fclose(out);
    const std::string command = "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " + path;
    // An uncaught parse error makes Python exit with a non-zero status, so 0 means the document
    // was accepted. The check needs python3 on the path.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::remove(path.c_str());
}

} // namespace
