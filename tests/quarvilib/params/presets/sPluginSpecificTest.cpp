// Plug-in specific blocks: their element, their eight types, data and cache files, and the
// refusal of tags that would lead out of the preset's folders.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/ZCStCachePath.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/PresetByteOrder.h"
#include "quarvilib/params/presets/PresetXMLHelpers.h"
#include "quarvilib/params/presets/sPluginSpecific.h"
#include "quarvilib/params/presets/sPresetControlData.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::sPluginSpecific;
using tonaro::testing::PresetXML;
using tonaro::testing::ReadTextFile;
using tonaro::testing::WriteTextFile;
using tonaro::testing::XMLText;

namespace {

// Gives each test its own temporary home, since the test framework builds a new fixture object per
// test. Data and cache files are named after the preset path and land under this home, so tests
// cannot see each other's files.
class PluginSpecificTest : public ::testing::Test {
protected:
    std::filesystem::path presetFile() const { return home_.path() / "Presets" / "Warm.xps"; }
    qr::FM::ZCStPath presetPath() const { return qr::FM::ZCStPath(presetFile().c_str()); }

    /** Writes the block into an element and reads it back into a fresh block (data loaded). */
    sPluginSpecific roundTrip(const sPluginSpecific& block) {
        // Goes through text and a second parse instead of reading the element directly, so
        // escaping and number formatting are tested too. The preset path is copied because file
        // tags are resolved against it, and loadData has to be set before the read, or only the
        // meta data would arrive.
        qr::XML::CXMLElement element("PluginSpecific", "");
        EXPECT_EQ(block.WriteToXML(element), 0);
        const qr::XML::CXMLElement reparsed = PresetXML(XMLText(element));
        sPluginSpecific read;
        read.presetFilePath = block.presetFilePath;
        read.loadData = true;
        EXPECT_EQ(read.ReadFromXML(reparsed), 0) << XMLText(element);
        return read;
    }

    tonaro::testing::TempHome home_;
};

TEST_F(PluginSpecificTest, TypeNamesBothWaysWithUnknownFallbacks) {
    // The position in this array is the type's number, so the order has to match the enumeration.
    const char* names[] = {"NoData", "BufferDouble", "BufferFloat", "BufferLong",
                           "BufferString", "CompressedBase64", "XMLObject", "CharacterData"};
    for (int32_t type = 0; type < 8; ++type) {
        EXPECT_STREQ(qr::Preset::SpecificDataTypeToString(type), names[type]);
        EXPECT_EQ(qr::Preset::StringToSpecificDataType(names[type]), type);
    }
    EXPECT_STREQ(qr::Preset::SpecificDataTypeToString(8), "Unknown");
    // Names are matched with their case. A name that is not found reads as eNoData, while a number
    // out of range, such as 8, gives the text "Unknown".
    EXPECT_EQ(qr::Preset::StringToSpecificDataType("bufferdouble"), qr::Preset::eNoData);
    EXPECT_FALSE(qr::Preset::IsDataTypeSuitableForCaching(qr::Preset::eXMLObject));
    EXPECT_TRUE(qr::Preset::IsDataTypeReadableFromTextFile(qr::Preset::eXMLObject));
}

TEST_F(PluginSpecificTest, EveryBufferTypeSurvivesItsElement) {
    // 0.1 has no exact binary form and -2.5e300 needs an exponent, so the text must carry enough
    // digits to give back the same double.
    const double doubles[] = {0.1, -2.5e300, 3.0};
    const float floats[] = {0.25f, -1.0f};
    const int32_t longs[] = {1, -2, 2147483647};
    const char text[] = "a <text> & more";
    std::vector<uint8_t> binary(300);
    // The fixed seed gives the same bytes on every run. Random bytes hardly compress, so the
    // output can be longer than the input.
    std::mt19937 random(7);
    for (auto& byte : binary) byte = uint8_t(random());
    struct Case {
        int32_t type;
        const void* bytes;
        size_t size;
    } cases[] = {{qr::Preset::eNoData, nullptr, 0}, {qr::Preset::eBufferDouble, doubles, sizeof doubles}, {qr::Preset::eBufferFloat, floats, sizeof floats},
                 {qr::Preset::eBufferLong, longs, sizeof longs},       {qr::Preset::eBufferString, text, sizeof text - 1},
                 {qr::Preset::eCharacterData, text, sizeof text - 1}};
    for (const Case& c : cases) {
        // Text sizes above leave out the closing null. The tag, its number, the type and the
        // descriptor added below travel with the data, and the round trip must keep the load flag
        // as well.
        sPluginSpecific block(c.bytes, c.size, "Table", 3, c.type, qr::Preset::eEndianityNone);
        block.loadFlags = sPluginSpecific::kLoadWithParams;
        block.AddDescriptor("Unit", "dB");
        const sPluginSpecific read = roundTrip(block);
        EXPECT_TRUE(sPluginSpecific::IsSameData(block, read)) << c.type;
        EXPECT_EQ(read.loadFlags, sPluginSpecific::kLoadWithParams);
    }
    // Compressed bytes of every length up to a few hundred, incompressible ones included, come
    // back whole (the compression buffer is sized by zlib's bound).
    for (size_t length : {size_t(0), size_t(1), size_t(13), size_t(99), size_t(100), size_t(257), size_t(300)}) {
        qr::Preset::CPresetInfo preset;
        // The block is stored inside a preset data entry, so one has to exist before
        // AddPluginSpecifcData is called.
        preset.presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
        ASSERT_EQ(preset.AddPluginSpecifcData(binary.data(), length, "Blob", 1, qr::Preset::eCompressedBase64, 0,
                                              qr::Preset::eEndianityNone),
                  0);
        sPluginSpecific read = roundTrip(*preset.FindPluginSpecific_Tag(1, 0));
        // One byte more than needed, so that the pointer is valid for length 0 too; an empty
        // vector may hand out null.
        std::vector<uint8_t> out(length + 1);
        ASSERT_EQ(qr::Preset::CPresetInfo::GetPluginSpecificData(read, out.data(), length, qr::Preset::eEndianityNone), 0);
        EXPECT_EQ(std::memcmp(out.data(), binary.data(), length), 0) << length;
    }
}

TEST_F(PluginSpecificTest, CompressedWordsAreSwappedBeforeAndAfterCompression) {
    const uint32_t words[] = {0x01020304, 0xA0B0C0D0};
    // The swap is asked for when the block is built, so the compressed bytes hold the reversed
    // words.
    sPluginSpecific block(words, sizeof words, "Words", 2, qr::Preset::eCompressedBase64, qr::Preset::eEndianitySwap32);
    uint32_t stored[2] = {};
    // Reading without a swap exposes what was stored: 0x01020304 comes out as 0x04030201. Asking
    // for the same swap again, as below, restores the original words.
    ASSERT_EQ(qr::Preset::CPresetInfo::GetPluginSpecificData(block, stored, sizeof stored, qr::Preset::eEndianityNone), 0);
    EXPECT_EQ(stored[0], 0x04030201u) << "the words were reversed before compression";
    uint32_t back[2] = {};
    ASSERT_EQ(qr::Preset::CPresetInfo::GetPluginSpecificData(block, back, sizeof back, qr::Preset::eEndianitySwap32), 0);
    EXPECT_EQ(back[0], words[0]);
    EXPECT_EQ(back[1], words[1]);
}

// Has the parameters of zlib's compress2 so that it can take its place, and fails without writing
// to the output.
int failingCompressor(unsigned char*, unsigned long*, const unsigned char*, unsigned long, int) { return Z_BUF_ERROR; }

TEST_F(PluginSpecificTest, AFailedCompressionIsReportedAndStoresNothing) {
    // The replacement is shared by the whole process, not tied to this preset, so it has to be
    // taken out again before the test ends.
    qr::Preset::SetPluginSpecificCompressorForTesting(failingCompressor);
    qr::Preset::CPresetInfo preset;
    preset.presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
    const char bytes[] = "some bytes";
    // An EXPECT lets the test go on after a failure, so the reset below still runs. An ASSERT here
    // would return early and leave the failing compressor in place for later tests.
    EXPECT_NE(preset.AddPluginSpecifcData(bytes, sizeof bytes, "Blob", 1, qr::Preset::eCompressedBase64, 0,
                                          qr::Preset::eEndianityNone),
              0);
    qr::Preset::SetPluginSpecificCompressorForTesting(nullptr);
    // The failed call must not leave a half-made block behind in the preset data.
    EXPECT_EQ(preset.GetNumPluginSpecificData(0), 0u);
}

TEST_F(PluginSpecificTest, XMLObjectsAsTextAsChildAndAttributeOrderMatters) {
    auto* tree = new qr::XML::CXMLElement("Curve", "");
    tree->AddAttrib("a", "1");
    tree->AddAttrib("b", "2");
    // The data pointer is the tree itself for this type, and the size is given as 0 because no
    // byte buffer is handed over.
    sPluginSpecific block(tree, 0, "Curve", 4, qr::Preset::eXMLObject, qr::Preset::eEndianityNone);
    const sPluginSpecific read = roundTrip(block);
    ASSERT_NE(read.GetXMLData(), nullptr);
    EXPECT_TRUE(sPluginSpecific::IsSameData(block, read));

    // Same element, same attributes and values, only added in the other order. The comparison
    // treats that as different data.
    auto* reordered = new qr::XML::CXMLElement("Curve", "");
    reordered->AddAttrib("b", "2");
    reordered->AddAttrib("a", "1");
    sPluginSpecific other(reordered, 0, "Curve", 4, qr::Preset::eXMLObject, qr::Preset::eEndianityNone);
    EXPECT_FALSE(sPluginSpecific::IsSameData(block, other));

    // Here the object is a child element of Data instead of text inside it. The block must end up
    // with Inner itself, not with the Data element around it, which is why the attribute can be
    // read directly below.
    const auto element = PresetXML("<PluginSpecific TagName=\"X\" TagID=\"1\" DataType=\"XMLObject\">"
                                   "<Data><Inner v=\"3\"/></Data></PluginSpecific>");
    sPluginSpecific child;
    child.loadData = true;
    EXPECT_EQ(child.ReadFromXML(element), 0);
    ASSERT_NE(child.GetXMLData(), nullptr);
    EXPECT_EQ(child.GetXMLData()->GetAttribInt("v"), 3);
}

TEST_F(PluginSpecificTest, MetaDataDefaultsDescriptorsAndLoadFlag) {
    // Covers several fallbacks at once. There is no menu text, so the tag name serves as one.
    // Flags with any child sets kLoadWithParams. Both descriptor lists are present, and the later
    // "Ds" wins, so Gain is gone and only Q and E remain.
    const auto element = PresetXML(
        "<PluginSpecific TagName=\"Band\" TagID=\"9\" DataType=\"BufferLong\"><Flags><anything/></Flags>"
        "<Descriptors><Descriptor Name=\"Gain\">1,5</Descriptor><Descriptor Name=\"Unit\">1,5 dB</Descriptor>"
        "</Descriptors><Ds><Descriptor Name=\"Q\">0,7</Descriptor><Descriptor Name=\"E\"></Descriptor></Ds>"
        "<Data>1,2;3</Data></PluginSpecific>");
    sPluginSpecific block;
    EXPECT_EQ(block.ReadFromXML(element), 0);
    EXPECT_STREQ(block.menuItemString.c_str(), "Band");
    EXPECT_EQ(block.loadFlags, sPluginSpecific::kLoadWithParams);
    EXPECT_EQ(block.GetDataSize(), 0u) << "loadData is false: no data";
    ASSERT_EQ(block.descriptors.size(), 2u) << "\"Ds\" replaced the earlier list";
    qr::ZCFixedString<255> value;
    EXPECT_TRUE(block.GetDescriptor("Q", value));
    // A decimal comma becomes a point when the whole text is a number, so "0,7" reads as "0.7".
    // The "1,5 dB" case at the end has a unit and stays as written.
    EXPECT_STREQ(value.c_str(), "0.7");
    EXPECT_TRUE(block.GetDescriptor("E", value));
    EXPECT_STREQ(value.c_str(), "");
    EXPECT_FALSE(block.GetDescriptor("Gain", value));

    // The same element is read again, now with data. Comma and semicolon both separate values, so
    // "1,2;3" gives three 32-bit numbers, 12 bytes.
    block.loadData = true;
    EXPECT_EQ(block.ReadFromXML(element), 0);
    EXPECT_EQ(block.GetDataSize(), 3 * sizeof(int32_t));
    const auto kept = PresetXML("<P TagName=\"B\"><Ds><Descriptor Name=\"U\">1,5 dB</Descriptor></Ds></P>");
    block.ReadFromXML_MetaData(kept);
    EXPECT_TRUE(block.GetDescriptor("U", value));
    EXPECT_STREQ(value.c_str(), "1,5 dB");
}

TEST_F(PluginSpecificTest, DataFileBesideThePresetAndJitReading) {
    const int32_t values[] = {5, 6, 7};
    sPluginSpecific block(values, sizeof values, "Table", 1, qr::Preset::eBufferLong, qr::Preset::eEndianityNone);
    block.presetFilePath = presetPath();
    // Storage flag, tag and preset path together decide where the data goes: Warm.xps with the tag
    // "steps" gives Warm.steps.data in the preset's folder, one value per line.
    block.storageFlags = sPluginSpecific::kStorageFile;
    block.fileTag = "steps";
    qr::XML::CXMLElement element("PluginSpecific", "");
    ASSERT_EQ(block.WriteToXML(element), 0);
    const auto dataFile = presetFile().parent_path() / "Warm.steps.data";
    EXPECT_EQ(ReadTextFile(dataFile), "5\n6\n7\n");
    // The mask drops everything but the permission bits, which must be exactly read and write for
    // the owner and read for the others.
    EXPECT_EQ(std::filesystem::status(dataFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));

    auto reparsed = PresetXML(XMLText(element));
    // The attribute is added by hand to the parsed element and asks for the data to be read on
    // first use.
    reparsed.SubElement("Data")->AddAttrib("jit", "1");
    sPluginSpecific lazy;
    lazy.presetFilePath = presetPath();
    lazy.loadData = true;
    EXPECT_EQ(lazy.ReadFromXML(reparsed), 0);
    // Has to come before GetData. Asking for the size does not trigger the read, while GetData
    // does and then yields the full 12 bytes.
    EXPECT_EQ(lazy.GetDataSize(), 0u) << "jit: nothing read yet";
    EXPECT_EQ(lazy.GetData().GetPtrSize(), sizeof values);
    EXPECT_TRUE(sPluginSpecific::IsSameData(block, lazy));
}

TEST_F(PluginSpecificTest, CacheFileIsUsedOnlyWhileNewerThanThePreset) {
    // The preset must exist on disk, because its modification time is what the cache is compared
    // with.
    WriteTextFile(presetFile(), "<PresetXMLTree/>");
    const auto element = PresetXML("<PluginSpecific TagName=\"T\" TagID=\"1\" DataType=\"BufferString\">"
                                   "<Data cache=\"wave\">from element</Data></PluginSpecific>");
    sPluginSpecific block;
    block.presetFilePath = presetPath();
    block.loadData = true;
    // No cache exists yet, so the text of the element is used and also written to the cache.
    ASSERT_EQ(block.ReadFromXML(element), 0);
    qr::FM::ZCStPath cache;
    ASSERT_EQ(qr::Preset::CreatePathToCache(presetPath(), "wave", cache), 0);
    EXPECT_EQ(std::string(cache.GetLeaf().c_str()), "Warm.wave.cache");
    EXPECT_EQ(ReadTextFile(cache.c_str()), "from element") << "the source's data was cached";

    // Different content tells the two sources apart. The time is set a full hour ahead, so the
    // outcome does not depend on how finely the file system records times.
    WriteTextFile(cache.c_str(), "from cache");
    std::filesystem::last_write_time(cache.c_str(), std::filesystem::last_write_time(presetFile()) + std::chrono::hours(1));
    sPluginSpecific fresh;
    fresh.presetFilePath = presetPath();
    fresh.loadData = true;
    ASSERT_EQ(fresh.ReadFromXML(element), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(fresh.data.GetPtr()), fresh.GetDataSize()), "from cache");

    // Now the cache is an hour older than the preset. The element's text must win and must also
    // replace "from cache" in the file.
    std::filesystem::last_write_time(cache.c_str(), std::filesystem::last_write_time(presetFile()) - std::chrono::hours(1));
    sPluginSpecific stale;
    stale.presetFilePath = presetPath();
    stale.loadData = true;
    ASSERT_EQ(stale.ReadFromXML(element), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(stale.data.GetPtr()), stale.GetDataSize()), "from element");
    EXPECT_EQ(ReadTextFile(cache.c_str()), "from element") << "the stale cache was rewritten";
}

TEST_F(PluginSpecificTest, TagsThatLeaveThePresetFoldersAreRefused) {
    // Lies in the home itself, one level above the preset's folder. Its content is compared at the
    // end to show that none of the calls wrote to it.
    WriteTextFile(home_.path() / "secret.data", "secret");
    // Covers path separators, dots, a space and the empty tag. The last one has 64 characters, one
    // more than the limit of 63.
    const char* tags[] = {"../../secret", "..", "a/b", "", "a.b", "with space",
                          "0123456789012345678901234567890123456789012345678901234567890123"};
    for (const char* tag : tags) {
        for (const char* attribute : {"file", "cache"}) {
            const std::string text = std::string("<PluginSpecific TagName=\"T\" TagID=\"1\" DataType=\"BufferString\">"
                                                 "<Data ") +
                                     attribute + "=\"" + tag + "\">x</Data></PluginSpecific>";
            sPluginSpecific block;
            block.presetFilePath = presetPath();
            block.loadData = true;
            EXPECT_EQ(block.ReadFromXML(PresetXML(text)), qr::ePresetFileProblem) << attribute << " " << tag;
            // A refused tag must not leave the block marked as stored in a file or cache.
            EXPECT_EQ(block.storageFlags, 0u);
        }
        qr::FM::ZCStPath out;
        EXPECT_EQ(qr::Preset::CreatePathToData(presetPath(), tag, "data", out), qr::ePresetFileProblem) << tag;
        if (std::strlen(tag) > 63) continue; // a longer tag cannot be held by a block
        // The write direction applies the same rule, so a tag set directly on the block is refused
        // too.
        sPluginSpecific writer("x", 1, "T", 1, qr::Preset::eBufferString, qr::Preset::eEndianityNone);
        writer.presetFilePath = presetPath();
        writer.storageFlags = sPluginSpecific::kStorageFile;
        writer.fileTag = tag;
        qr::XML::CXMLElement element("PluginSpecific", "");
        EXPECT_EQ(writer.WriteToXML(element), qr::ePresetFileProblem) << tag;
    }
    EXPECT_EQ(ReadTextFile(home_.path() / "secret.data"), "secret");
    // Letters, digits, underscore and hyphen are accepted, and the last tag has exactly 63
    // characters. The resulting path must stay in the preset's own folder.
    for (const char* tag : {"a", "Z_9-x", "012345678901234567890123456789012345678901234567890123456789012"}) {
        qr::FM::ZCStPath out;
        EXPECT_EQ(qr::Preset::CreatePathToData(presetPath(), tag, "data", out), 0) << tag;
        EXPECT_EQ(out.GetParent(), presetPath().GetParent());
    }
}

TEST_F(PluginSpecificTest, ControlElementsBothWays) {
    qr::Preset::sPresetControlData control;
    control.isKeyswitch = true;
    control.onValue = 3;
    control.isLeadParam = true;
    control.leadParam = 12;
    control.latching = true;
    control.midiChannel = 2;
    control.midiControlID = 74;
    control.midiEventType = 4;
    qr::XML::CXMLElement element("Control", "");
    control.WriteToXML(element);
    // The number 4 is written as the event's name, and reading has to turn that name back into 4.
    EXPECT_STREQ(element.SubElementText("MIDIEventType"), "Control Change");
    qr::Preset::sPresetControlData read;
    read.ReadFromXML(PresetXML(XMLText(element)));
    EXPECT_TRUE(read.isKeyswitch && read.isLeadParam && read.latching);
    EXPECT_EQ(read.leadParam, 12);
    EXPECT_EQ(read.onValue, 3);
    EXPECT_EQ(read.midiEventType, 4);

    qr::Preset::sPresetControlData named;
    // With only a name given, the lead parameter stays at -1, and the event text "Aftertouch"
    // reads as type 0.
    named.ReadFromXML(PresetXML("<Control Name=\"Gain\"><MIDIEventType>Aftertouch</MIDIEventType></Control>"));
    EXPECT_EQ(named.leadParam, -1);
    EXPECT_STREQ(named.name.c_str(), "Gain");
    EXPECT_EQ(named.midiEventType, 0);
    EXPECT_EQ(qr::qrMIDI::StringToMidiEventType("Universal RealTime System Exclusive"), 9u);
}

TEST_F(PluginSpecificTest, ByteSwapsAndFileNames) {
    const uint64_t wide[] = {0x0102030405060708ull};
    uint64_t wideOut[1];
    // Takes the begin and end of the input and the start of the output. All eight bytes are
    // reversed, not just the halves.
    qr::qrBO::swap_array_64(wide, wide + 1, wideOut);
    EXPECT_EQ(wideOut[0], 0x0807060504030201ull);
    const uint16_t narrow[] = {0x0102, 0xA0B0};
    uint16_t narrowOut[2] = {};
    qr::qrBO::swap_array_16(narrow, narrow + 2, narrowOut);
    // Checks the second element, so a swap that stopped after the first would be noticed: 0xA0B0
    // becomes 0xB0A0.
    EXPECT_EQ(narrowOut[1], 0xB0A0);
    qr::qrBO::swap_array_16(narrow, narrow + 2, nullptr); // nothing happens
    // "Preset.tag.data" has 15 characters and fills this string exactly, so nothing may be cut at
    // the limit.
    qr::ZCFixedString<15> shortName;
    qr::Preset::CreateFileNameWithTag("Preset", "tag", "data", shortName);
    EXPECT_STREQ(shortName.c_str(), "Preset.tag.data");
}

} // namespace
