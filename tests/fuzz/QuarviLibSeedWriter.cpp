// Writes the seeds of the plug-in runtime's harnesses into <folder>/QuarviLibText/, QuarviLibXML/,
// QuarviLibResourceConfig/, QuarviLibPng/, QuarviLibParamXml/, QuarviLibGraphicStream/,
// QuarviLibProcessXML/ and QuarviLibPluginValue/, each made by the library's own writers (the PNGs
// by the platform's): fuzz_quarvilib_seeds <folder>.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "quarvilib/controls/graph/ZCGraphData.h"
#include "quarvilib/controls/gs/ZCGSArrays.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/strings/NumberTextConversion.h"
#include "quarvilib/foundation/strings/ZC16BytesID.h"
#include "quarvilib/foundation/strings/ZCBase64.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/threads/TimeCode.h"
#include "platform/Image.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "tests/quarvilib/foundation/xml/XMLTestDocuments.h"
#include "tests/quarvilib/params/ParamXMLDocuments.h"

namespace {

using namespace qrQuarviV12_6_0_140;
namespace stdfs = std::filesystem;

// The folder must exist already, since ofstream does not create one; each writer below therefore
// starts with create_directories. Binary mode and the explicit size keep zero bytes and line ends
// exactly as given. A file of the same name is replaced.
void writeSeed(const stdfs::path& folder, const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// Hands the raw bytes of the vector to the library's converter, so the size is in bytes: three
// doubles make 24. T is spelled out in the call because the memory object does not carry the
// element type.
template <typename T> std::string numberLines(const std::vector<T>& values) {
    std::string text;
    ConvertBinaryNumbersInMemObjToString<T>(Utils::ZCStMemObj(values.data(), values.size() * sizeof(T)),
                                            text);
    return text;
}

void writeQuarviLibTextSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    std::vector<uint8_t> bytes(100);
    // Factor 37 is odd, so the 100 values are all different modulo 256: the series starts 11, 48,
    // 85 and wraps at i = 7, where 270 becomes 14. A length of 100 is 33 groups of three and one
    // byte over, so the encoder also has to deal with an incomplete last group.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 37 + 11);
    std::string base64;
    ZCBase64::Encode(bytes.data(), bytes.size(), base64);
    writeSeed(out, "base64.txt", base64);
    std::uint8_t idBytes[16] = {0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    writeSeed(out, "id.txt", ZC16BytesID(idBytes).Encode());
    writeSeed(out, "doubles.txt", numberLines<double>({1.5, -2.25e-3, 1e300}));
    writeSeed(out, "floats.txt", numberLines<float>({0.5f, 3.0f}));
    writeSeed(out, "ints.txt", numberLines<int>({-4, 12, INT_MAX}));
    ZCFixedString<63> integers;
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so this number cannot be negated
    // within its own type.
    integers << LLONG_MIN;
    writeSeed(out, "most-negative.txt", integers.c_str());
    // The stream operator appends, so the string is cleared before each new number; otherwise the
    // texts would run together.
    integers.clear();
    // The digit goes directly behind the largest 64-bit value, 18446744073709551615, which makes a
    // number ten times as large with 21 digits.
    integers << ULLONG_MAX << '0';
    writeSeed(out, "beyond-64-bits.txt", integers.c_str());
    integers.clear();
    integers << PDoubleWithPrecision{6.02214076e23, -1};
    writeSeed(out, "exponent.txt", integers.c_str());
    ZCFixedString<63> timeCode;
    // In the usual 30-drop numbering ten minutes hold 17982 frames, so a count of 180007 lies 187
    // frames past the mark of 100 minutes.
    ZUFramesToSMPTEString(180007, true, timeCode, eQuarviFrameRate30Drop);
    writeSeed(out, "time-code.txt", timeCode.c_str());
}

void writeQuarviLibXMLSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    const std::string document = tonaro::testing::documentOfEveryXMLFeature();
    writeSeed(out, "preset.xml", document);
    // Half the length cuts the document wherever that falls, so elements are left open at the end.
    writeSeed(out, "truncated.xml", document.substr(0, document.size() / 2));
    // The two bytes are é and the euro sign in windows-1252, but not valid UTF-8: E9 opens a
    // sequence of three bytes and the third here is the "<" of the end tag. A reader has to follow
    // the declared encoding to get the text right.
    writeSeed(out, "windows-1252.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>\xE9\x80</r>");
    const std::string laughs = tonaro::testing::nestedEntityDeclarations(6);
    // The same declarations serve two seeds, because entities in text and in attribute values are
    // expanded in different places of a document. Both refer to l6, so the name has to fit the
    // depth of 6 asked for above.
    writeSeed(out, "entities-in-text.xml", laughs + "<r>a&l6;b</r>");
    writeSeed(out, "entities-in-attribute.xml", laughs + "<r a=\"&l6;\"/>");
    writeSeed(out, "nested.xml", tonaro::testing::nestedXMLDocument(1000));
    // Text stands before and after a child element. The first CDATA section ends at the first
    // "]]>" and holds a space and "]]"; the second holds ">" and a space. Joined they give " ]]>
    // ", a sequence that one section cannot contain.
    writeSeed(out, "split-text.xml", "<a>hello<b/>world<c><![CDATA[ ]]]]><![CDATA[> ]]></c></a>");
    // XML allows one root element, so the second one is content after the end of the document.
    writeSeed(out, "two-roots.xml", "<r>1</r><r>2</r>");
}

/** Resource configurations of a bundle: the three mappings, a duplicate key, flow and block
    styles, quoted names and a wrong shape. */
void writeQuarviLibResourceConfigSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    writeSeed(out, "config.yaml",
              "Extensions:\n  PNG_: .png\n  XML_: .xml\nRedirection:\n  PNG_/101.png: 100.png\n"
              "Attributes:\n  \"XML_:1:kind\": main\n");
    // DATA occurs twice with different extensions. The attribute key is quoted because it contains
    // colons itself.
    writeSeed(out, "flow.yaml", "{Extensions: {DATA: .bin, DATA: .dat}, Attributes: {'a:b:c': d}}\n");
    // Valid YAML of the wrong shape: a sequence where a mapping belongs, and a mapping where a
    // redirection has its target text.
    writeSeed(out, "shape.yaml", "Extensions: [PNG_, .png]\nRedirection: {a: {b: c}}\n");
    // The alias makes Redirection the same mapping as Extensions, and the line of dashes starts a
    // second YAML document in the same stream.
    writeSeed(out, "anchors.yaml", "Extensions: &e {PNG_: .png}\nRedirection: *e\n---\nOther: 1\n");
}

/** A PNG from the platform's writer, and that file cut short and with a damaged byte. */
void writeQuarviLibPngSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    platform::Image image(16, 9);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t* pixel = image.at(x, y);
            // The factors keep the colour ramps within a byte at this image size: 15 * 16 is 240
            // and 8 * 28 is 224. A larger image would wrap around.
            pixel[0] = uint8_t(x * 16);
            pixel[1] = uint8_t(y * 28);
            pixel[2] = 128;
            // The nine pixels on the diagonal are fully transparent and the others opaque, so the
            // alpha channel is not constant.
            pixel[3] = x == y ? 0 : 255;
        }
    const stdfs::path whole = out / "rgba.png";
    // Both other seeds are cut from this file, and the one with the damaged byte indexes into its
    // content. Without a written file there is nothing to derive them from.
    if (!image.writePng(whole.string())) return;
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    writeSeed(out, "truncated.png", bytes.substr(0, bytes.size() / 2));
    std::string damaged = bytes;
    // Exclusive or with 0x10 flips a single bit, so the byte is sure to change, for example 0x41
    // to 0x51, while the length stays the same.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
    writeSeed(out, "damaged.png", damaged);
}

/** Parameter lists of every scale kind from the description writer, one parameter alone, and
    scales that cannot convert or hold numbers that are not finite. */
void writeQuarviLibParamXmlSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    writeSeed(out, "list.xml", tonaro::testing::ParameterListDocument(16));
    const std::string one = tonaro::testing::ParameterListDocument(1);
    // The search text ends in a space so that it does not match the "<Parameter_List" tag in
    // front. Everything from there to the end is kept. If the document had no such tag, substr
    // would throw on the position npos.
    writeSeed(out, "one.xml", one.substr(one.find("<Parameter ")));
    // Parameter a has a resolution of zero. Parameter b has a logarithmic scale from 0 to -5,
    // where no logarithm exists and the maximum lies below the minimum, and an initial value of
    // nan. The third has no name, maps a state to infinity and has a display string for a value of
    // 99999999.
    writeSeed(out, "degenerate.xml",
              "<Parameter_List><Parameter Name=\"a\"><Scale><Resolution>0</Resolution><ScaleType>linear</ScaleType>"
              "</Scale></Parameter><Parameter Name=\"b\"><Scale><Minimum>0</Minimum><Maximum>-5</Maximum>"
              "<ScaleType>logarithmic</ScaleType></Scale><InitialValue Type=\"RealWorld\">nan</InitialValue>"
              "</Parameter><Parameter><Scale><ScaleType Type=\"toggleMap\"><State>0 5000</State>"
              "<RealWorld>inf 1</RealWorld></ScaleType><OmitFromMap>1</OmitFromMap></Scale>"
              "<DisplayStrings><RealWorld String=\"x\" Value=\"99999999\"/></DisplayStrings>"
              "<DrawClass Type=\"GraphData\" DataType=\"double\"><DataSize>3</DataSize></DrawClass>"
              "<ExtensionClass Type=\"Menu\"/><LinkGroupsThisParamControls><Group><GroupNumbers>1 2</GroupNumbers>"
              "<LinkFunction>F</LinkFunction></Group></LinkGroupsThisParamControls></Parameter></Parameter_List>");
}

/** Graphics streams as the standard GUI and the graph-data export write them, all inline. */
void writeQuarviLibGraphicStreamSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // Copies the buffer by pointer and size, since a binary stream may contain zero bytes. It is
    // called after the inner block has closed, when the stream and frame objects are destroyed and
    // anything they write at that point is in the buffer.
    auto save = [&](const std::string& name, const qrGS::ZCGraphicStreamBinaryWriter& writer) {
        const auto& buffer = writer.GetStreamMemObj();
        writeSeed(out, name, std::string(static_cast<const char*>(buffer.GetPtr()), buffer.GetPtrSize()));
    };
    const ZCRGBAColor grey{128, 128, 128, 255};
    qrGS::ZCGraphicStreamBinaryWriter gui(0);
    gui.m_WriteRemarks = true;
    {
        // The order of declaration gives the nesting: locals are destroyed in reverse, so the
        // nested frame ends first, then the outer frame, then the stream. Moving one of them
        // changes the structure of the seed.
        qrGS::ZCStGSStreamStructWriter stream(gui, qrGS::MakeStreamHeader({0, 0, 200, 100}, "SeedGUI"));
        gui.SpecialText(qrGS::Tag::kResourcesBaseURL, "/tmp");
        gui.Remark("a control");
        qrGS::ZCStGSFrameStructWriter frame(gui, ZURect<int>{10, 20, 50, 120});
        gui.DrawPNGAtPositionMultipleClips(1001, {1, 2}, {{0, 0, 5, 5}, {5, 5, 9, 9}}, {});
        gui.Font("Helvetica", 12, grey, 0);
        gui.DrawTheText("Gain", 0, qrGS::Tag::kHCenter, qrGS::Tag::kVCenter);
        gui.DrawWireRect(grey, ZURect<short>{0, 0, 4, 8}, 1, 0xAAAA, nullptr);
        gui.ClipMultipleRects({{0, 0, 5, 5}, {5, 5, 9, 9}}, {});
        qrGS::ZCGSArrays arrays;
        // One arrays object serves both drawings: the oval is written out first, then Start()
        // opens the two-point line.
        arrays.GetDrawInstructionsOval(gui, {0, 0, 10, 20}, 8, 0, 270);
        arrays.Start();
        arrays.AddPoint_2Ds(0, 0).AddPoint_2Ds(5, 5).AddColor_4ub(1, 2, 3, 4, 2);
        arrays.GetDrawInstructionsStraightLines(gui, {1, -1, 1}, {1000, 1000});
        qrGS::ZCStGSFrameStructWriter nested(gui, ZURect<int>{0, 0, 5, 5});
        gui.RotateFrame({{qrGS::Tag::kRotateFrame, 20}, 45, 1, 2});
    }
    save("gui.gs", gui);
    qrGS::ZCGraphicStreamBinaryWriter graph(0);
    {
        // This stream has an empty header rectangle and an empty name, in contrast to the GUI
        // stream above.
        qrGS::ZCStGSStreamStructWriter stream(graph, qrGS::MakeStreamHeader({}, ""));
        ZTResContainerType* container = nullptr;
        ZCGraphData<ZCPoint2D<short>> points(container);
        points.GetElements() = {{0, 100}, {500, 700}, {1000, 900}};
        graph.MetaData("ParamID: 3");
        points.GetGraphDataAsGraphicStream(graph);
    }
    save("graph-data.gs", graph);
}

/** Process XML of a component (a sub-component selecting a template and two finals, one dropped
    for its "OS"), and a process-code manager written by its own writer. */
void writeQuarviLibProcessXMLSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    writeSeed(out, "process-xml.xml",
              "<ProcessXML><SubComponent><SubComponentType>EQ??" "</SubComponentType><ProcessCodeMatch><thng>aufx</thng>"
              "<ProcessCodeDescriptionID>Base</ProcessCodeDescriptionID>"
              "<ProcessCodeDescriptionID final=\"yes\">Mono</ProcessCodeDescriptionID>"
              "<ProcessCodeDescriptionID final=\"yes\" OS=\"macOS\">Desktop</ProcessCodeDescriptionID>"
              "</ProcessCodeMatch></SubComponent>"
              "<ProcessCodeDescription ID=\"Base\"><ProcessorFamily>PPC</ProcessorFamily><CanRunOn><CycleCount>9"
              "</CycleCount><ProcessorSpecific>Generic</ProcessorSpecific></CanRunOn></ProcessCodeDescription>"
              "<ProcessCodeDescription ID=\"Mono\"><resID>ResBase</resID><ExternalReq><memSpace>XMEM</memSpace>"
              "<cyclic/></ExternalReq><IdleDSPCode resID=\"3\"/></ProcessCodeDescription>"
              "<ProcessCodeDescription ID=\"Desktop\"/></ProcessXML>");
    ProcessMemory::CProcCodeDesc desc;
    desc.ProcessorFamily = kProcessorFamilyX86;
    desc.CycleCounts.assign({100, -1, 40});
    desc.ExternBuffs.emplace_back().theSize = 64;
    // The element is passed to holder by pointer, and this function does not delete it. It is
    // therefore allocated and not a local like the other elements.
    auto* descElement = new XML::CXMLElement("ProcessCodeDescription", "");
    desc.WriteToXML(descElement);
    XML::CXMLElement holder("ProcessCodeManager", "");
    holder.push_back(descElement);
    CProcessCodeManager manager;
    manager.SetResBase(12);
    // The description goes to XML, is read by the manager as a child of holder, and is written
    // again by the manager. The seed thus has the form that the manager's own writer gives it, not
    // the one put together here.
    manager.ReadFromXML(&holder);
    XML::CXMLElement written("ProcessCodeManager", "");
    manager.WriteToXML(&written);
    std::ostringstream text;
    text << written;
    writeSeed(out, "manager.xml", text.str());
}

// The first byte of each seed is the one the preset harness takes modulo 3: zero for an XML file,
// one for a YAML file, two for a single element. The rest is the text itself.
void writeQuarviLibPresetSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // The GenericType is Tst1, the same type the harness asks for when it lists the file. The
    // document has no line break, which the YAML seed below relies on.
    const std::string document =
        "<PresetXMLTree version=\"2\"><Preset Name=\"A\" GenericType=\"Tst1\"><PresetHeader><Group>G</Group>"
        "</PresetHeader><PresetData Setup=\"SETUP_A\"><Parameters Type=\"RealWorld\">0.5 * R 1,25</Parameters>"
        "<Controls><Control LeadParam=\"2\"><Latching>true</Latching><MIDIEventType>Note On</MIDIEventType></Control>"
        "</Controls><PluginSpecific TagName=\"T\" TagID=\"1\" DataType=\"BufferLong\"><Data>1 2 3</Data>"
        "</PluginSpecific></PresetData></Preset><Separator/><Title>Head</Title></PresetXMLTree>";
    writeSeed(out, "file.xps", std::string(1, '\0') + document);
    // The XML becomes a YAML block text, whose lines must be indented. The two spaces in front
    // suffice because the document is a single line; a line break in it would need the same indent
    // behind it.
    writeSeed(out, "file.yps", std::string(1, '\1') + "VendorName: Quarvi\nChunkData: |\n  " + document + "\n");
    writeSeed(out, "foreign.yps", std::string(1, '\1') + "VendorName: Other\nChunkData: x\n");
    writeSeed(out, "compressed.block", std::string(1, '\2') +
                                           "<PluginSpecific TagName=\"Z\" TagID=\"2\" DataType=\"CompressedBase64\">"
                                           "<Data>eJwrzs9NVShJLS5RSEksSQQAKGMFTw==</Data></PluginSpecific>");
    // The Data element is empty and names a file and a cache folder instead, both with steps to
    // the parent folder.
    writeSeed(out, "traversal.block", std::string(1, '\2') +
                                          "<PluginSpecific TagName=\"F\" TagID=\"3\" DataType=\"BufferString\">"
                                          "<Data file=\"../../x\" cache=\"..\"/></PluginSpecific>");
    // Inside CDATA the inner markup arrives as plain text and not as a child element. This element
    // also has no TagID.
    writeSeed(out, "xml-object.block", std::string(1, '\2') +
                                           "<PluginSpecific TagName=\"X\" DataType=\"XMLObject\"><Data>"
                                           "<![CDATA[<Curve a=\"1\"/>]]></Data></PluginSpecific>");
}

// Each seed is a selector byte from 0 to 4, the key, and for some a zero byte with data behind it.
// In "text-write-track" the selector 3 means a text write, the key is track_name and the nine
// bytes from "Lead" to "Vox" are the value.
void writeQuarviLibPluginValueSeeds(const stdfs::path& out) {
    using namespace std::string_literals;
    stdfs::create_directories(out);
    // The seeds are string objects made with the s suffix, which counts the zero bytes in the
    // literal. As plain character pointers they would end at the first zero, and those with
    // selector 0 would be empty.
    const std::pair<const char*, std::string> seeds[] = {
        {"text-read-gui-rect", "\0GUI:get_value:GUI_limit_rect:Primary:1"s},
        {"byte-read-toolbar", "\1GUI:get_value:GUI_is_toolbar_under_point:Primary:-3:-3\0x"s},
        {"info-param", "\2param:0:realworld"s},
        {"text-read-state", "\0GUI:control:realworld_to_state:0:-12.5"s},
        {"text-write-track", "\3track_name\0Lead\r\nVox"s},
        {"byte-write-store", "\4IsTempoListener\0\1"s},
        {"byte-write-track", "\4track_name\0abcdefghij"s},
        {"text-read-listing", "\0plugin_value:keys"s},
    };
    for (const auto& [name, bytes] : seeds) writeSeed(out, name, bytes);
}

/** The "ExtensionClass" of a meter with every child it reads, and an empty one. */
void writeQuarviLibMeterXmlSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    writeSeed(out, "full.xml",
              "<ExtensionClass Type=\"MeterWithClip\"><Description><Orientation>Center</Orientation>"
              "<MeterType>Output</MeterType><DisplayInControlSurface><OrderInControlSurface>2</OrderInControlSurface>"
              "</DisplayInControlSurface></Description><Dsp><ReadResetVal Type=\"Native\">-1</ReadResetVal>"
              "<ReadResetVal Type=\"DSP\">0</ReadResetVal><StateOffset>4</StateOffset><Multiplier>2</Multiplier>"
              "</Dsp><Range><Min>0</Min><Max>1</Max><Origin>0</Origin></Range><Smoothing>"
              "<AttackTimeMilisec>5</AttackTimeMilisec><ReleaseTimeCoeff>0.95</ReleaseTimeCoeff></Smoothing>"
              "<Clip><ClipLevel>1</ClipLevel></Clip></ExtensionClass>");
    // No children at all, so a reader has only the Type attribute to go by.
    writeSeed(out, "empty.xml", "<ExtensionClass Type=\"Meter\"/>");
}

/** Request texts: answered, refused, not implemented, mistyped, cut short. */
void writeQuarviLibRequestSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // Plain character pointers are enough here, since the texts have no selector byte and contain
    // no zero. Among the values are a MIDI control of 300, beyond the 127 that seven bits hold, a
    // number where a flag is expected, and 4294967295, the largest unsigned 32-bit index. The last
    // text stops where the value of its id should follow.
    const std::pair<const char*, const char*> seeds[] = {
        {"ping.json", R"({"jsonrpc":"2.0","method":"Ping","id":1,"params":{}})"},
        {"listing.json", R"({"jsonrpc":"2.0","method":"GetAllQuarviAPI3FunctionNames","id":2,"params":{}})"},
        {"value.json", R"({"method":"SetPluginValue_c_str","id":3,"params":{"key":"Skin","value":"dark"}})"},
        {"hack.json", R"({"method":"GetAutomationControlByNameHack","id":4,"params":{"control_name":"Gain"}})"},
        {"midi.json", R"({"method":"SetMIDIControlID","id":5,"params":{"control_index":-1,"midi_control_id":300}})"},
        {"transport.json", R"({"method":"TransportChange","id":6,"params":{"playing":1,"recording":false}})"},
        {"notify.json", R"({"method":"NotifyAutomation","id":7,"params":{"param_index":4294967295}})"},
        {"unknown.json", R"({"method":"SetBypass","id":8,"params":{"bypass":true}})"},
        {"cut.json", R"({"method":"Ping","id":)"},
    };
    for (const auto& [name, text] : seeds) writeSeed(out, name, text);
}

/** GUI descriptions with templates, batches (one a place-holder) and nested sub-views: laid out
    in each alignment, without one, with a count of none, a negative one and one past the cap. */
void writeQuarviLibSubViewXMLSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // All seeds share these templates. The batch Band refers to the controls Knob and Label by
    // name, and the sub-views below refer to Band, so a renamed template has to be changed in each
    // of these places.
    const std::string templates =
        "<Control_Template_List><Control Name=\"Knob\"><ControlRect left=\"0\" top=\"0\" width=\"40\" height=\"30\"/>"
        "<DependentsList><Dependent>Label</Dependent></DependentsList></Control><Control Name=\"Label\">"
        "<ControlRect left=\"0\" top=\"30\" width=\"40\" height=\"10\"/></Control></Control_Template_List>"
        "<Control_Template_Batch_List><Control_Template_Batch Name=\"Band\" width=\"40\" height=\"40\">"
        "<Control_Template_Data Name=\"Knob\" HorizontalMove=\"2\"/><Control_Template_Data Type=\"PlaceHolder\"/>"
        "<Control_Template_Data Name=\"Label\" VerticalMove=\"-3\"/></Control_Template_Batch>"
        "<Control_Template_Batch Name=\"Gap\" Type=\"PlaceHolder\"/></Control_Template_Batch_List>";
    // Builds one sub-view, with other sub-views as its children when that text is not empty. Calls
    // can be nested or joined with +: "aligned.xml" puts a view of 2 batches into one of 3, while
    // "centred.xml" sets two views side by side.
    const auto view = [](const char* alignment, const char* num, const std::string& children) {
        // The first literal is made a string because two character pointers cannot be added.
        return std::string("<SubViewRect Name=\"V\"><Rect left=\"10\" top=\"100\" width=\"200\" height=\"50\"/>"
                           "<Alignment ") + alignment + "/><Control_Template_Batch_Data Name=\"Band\" Num=\"" + num +
               "\"/>" + (children.empty() ? "" : "<SubViewRect_List>" + children + "</SubViewRect_List>") +
               "</SubViewRect>";
    };
    const std::pair<const char*, std::string> seeds[] = {
        {"aligned.xml", view("horizontal=\"left\" vertical=\"top\"", "3", view("horizontal=\"spread\"", "2", ""))},
        {"centred.xml", view("horizontal=\"center\" vertical=\"bottom\"", "4", "") +
                            view("horizontal=\"right\" vertical=\"spread\"", "1", "")},
        {"unaligned.xml", view("", "2", view("", "0", "") + view("", "-1", ""))},
        {"past-cap.xml", view("horizontal=\"left\"", "1025", "")},
    };
    for (const auto& [name, views] : seeds)
        writeSeed(out, name, "<GUI>" + templates + "<SubViewRect_List>" + views + "</SubViewRect_List></GUI>");
}

/** Preset-browser requests (first byte: 0 search page, 1 save page). */
void writeQuarviLibBrowserRequestSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // A hex escape takes as many hex digits as follow it. These end at the brace or bracket behind
    // them; a body that began with a digit or a letter from a to f would be drawn into the
    // selector byte.
    const std::pair<const char*, const char*> seeds[] = {
        {"type.json", "\x00{\"action\":\"getGenericType\"}"},
        {"load.json", "\x00{\"action\":\"loadSelectedPreset\",\"file\":\"/tmp/../etc/x.xps\",\"preset\":\"P\","
                      "\"categoryType\":\"User\"}"},
        {"cloud.json", "\x00{\"action\":\"loadSelectedPreset\",\"file\":\"Cloud\",\"presetChunk\":\"<PresetXMLTree/>\","
                       "\"preset\":\"P\",\"categoryType\":\"User\"}"},
        {"search.json", "\x00{\"action\":\"olp.search\",\"results\":[[\"a\",\"b\",\"c\",\"d\"]]}"},
        {"delete.json", "\x00{\"action\":\"deletePreset\",\"preset\":[{\"presetName\":\"..\",\"filePath\":\"/\","
                        "\"categoryType\":\"User\"}]}"},
        {"rename.json", "\x00{\"action\":\"renamePreset\",\"preset\":{\"presetName\":1}}"},
        {"groups.json", "\x00{\"action\":\"updatePluginWithExpandedCollapsedGroups\",\"groupIdsToExpandOrCollapse\":[1]}"},
        {"save.json", "\x01{\"action\":\"updateSelectedPreset\"}"},
        {"array.json", "\x01[]"},
    };
    // The selector may be zero, so the length is counted from the second character and one is
    // added for the selector: "[]" behind its byte gives 2 + 1 = 3. Each text therefore needs its
    // selector byte and must hold no other zero.
    for (const auto& [name, text] : seeds) writeSeed(out, name, std::string(text, std::char_traits<char>::length(text + 1) + 1));
}

} // namespace

/** "DrawClass" descriptions of the draw classes with the children each reads. */
void writeQuarviLibDrawClassSeeds(const stdfs::path& out) {
    stdfs::create_directories(out);
    // The elements are deliberately uneven: colours name a single channel, and "text.xml" has no
    // DataSize while the others do.
    const std::pair<const char*, const char*> seeds[] = {
        {"strip.xml", "<DrawClass Type=\"DrawLineStripFloat\"><FGLineColor red=\"255\"/><OuterFGLineColor blue=\"9\"/>"
                      "<Pattern Bits=\"1111000011110000\"/><SubStripSize>20</SubStripSize>"
                      "<Interpolation Type=\"Spline1\" NumPoints=\"100\" AdaptToResolution=\"\"/><DataSize>50</DataSize></DrawClass>"},
        {"scope.xml", "<DrawClass Type=\"DrawSurroundScope\"><LineThickness>2</LineThickness><DataSize>5</DataSize></DrawClass>"},
        {"pipe.xml", "<DrawClass Type=\"DrawGradientPipe\"><DataSize>30</DataSize><XScale>0.5</XScale>"
                     "<Colors Index=\"3\"><FillColorTop red=\"1\"/></Colors><BorderLineThickness>0</BorderLineThickness></DrawClass>"},
        {"texture.xml", "<DrawClass Type=\"DrawClippedTexture\"><Image ResID=\"3\"/><DataSize>8</DataSize></DrawClass>"},
        {"text.xml", "<DrawClass Type=\"DrawText\"><TextItem><String>Hz</String><Position h=\"3\" v=\"4\"/></TextItem>"
                     "<ImageRect left=\"1\" top=\"2\" width=\"30\" height=\"40\"/><Flags><RelativeToGraphWin/></Flags></DrawClass>"},
        {"series.xml", "<DrawClass Type=\"DrawPointSeries\"><DrawSquarePoints/><DataSize>4</DataSize></DrawClass>"},
    };
    for (const auto& [name, text] : seeds) writeSeed(out, name, text);
}

// The target folder need not exist, as each writer creates its own path below it. If a folder
// cannot be created, create_directories throws, nothing catches it here, and the writers after it
// do not run. Files already in the folders under other names are left alone.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_quarvilib_seeds <folder>\n");
        return 2;
    }
    writeQuarviLibTextSeeds(stdfs::path(argv[1]) / "QuarviLibText");
    writeQuarviLibXMLSeeds(stdfs::path(argv[1]) / "QuarviLibXML");
    // The same XML seeds go to a second folder, so a change to that writer affects both sets.
    writeQuarviLibXMLSeeds(stdfs::path(argv[1]) / "QuarviLibXMLResource");
    writeQuarviLibResourceConfigSeeds(stdfs::path(argv[1]) / "QuarviLibResourceConfig");
    writeQuarviLibPngSeeds(stdfs::path(argv[1]) / "QuarviLibPng");
    writeQuarviLibParamXmlSeeds(stdfs::path(argv[1]) / "QuarviLibParamXml");
    writeQuarviLibGraphicStreamSeeds(stdfs::path(argv[1]) / "QuarviLibGraphicStream");
    writeQuarviLibProcessXMLSeeds(stdfs::path(argv[1]) / "QuarviLibProcessXML");
    writeQuarviLibPresetSeeds(stdfs::path(argv[1]) / "QuarviLibPreset");
    writeQuarviLibPluginValueSeeds(stdfs::path(argv[1]) / "QuarviLibPluginValue");
    writeQuarviLibMeterXmlSeeds(stdfs::path(argv[1]) / "QuarviLibMeterXml");
    writeQuarviLibRequestSeeds(stdfs::path(argv[1]) / "QuarviLibRequest");
    writeQuarviLibSubViewXMLSeeds(stdfs::path(argv[1]) / "QuarviLibSubViewXML");
    writeQuarviLibBrowserRequestSeeds(stdfs::path(argv[1]) / "QuarviLibBrowserRequest");
    writeQuarviLibDrawClassSeeds(stdfs::path(argv[1]) / "QuarviLibDrawClass");
    return 0;
}
