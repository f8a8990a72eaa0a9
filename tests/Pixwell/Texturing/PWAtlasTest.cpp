/*
 * Writes small atlas files into a temporary home and checks what PWAtlas reads back from them. Two
 * formats are covered: packed files, where a header chunk is followed by a table of fixed-size
 * entries, and property lists with a PNG beside them. Most cases parse only the entry table and
 * need no GL context; the last one also loads the texture. A recurring rule is that a file which
 * can be opened but has a bad table still gives an atlas object, just one with no entries, so
 * callers have to look at numTextures() as well as the pointer.
 */
#include "Pixwell/Texturing/PWAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Pixwell/Rendering/PWThread.h"
#include "PwtFixtures.h"
#include "platform/Image.h"
#include "platform/PropertyList.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using test::Bytes;
using Dict = platform::PropertyList::Dictionary;

class AtlasFiles : public ::testing::Test {
protected:
    // Puts the given chunk behind a valid 64x64 header, so that a refusal can only come from the
    // atlas chunk. Repeated calls in one test overwrite the same file.
    std::shared_ptr<PWAtlas> packed(const Bytes& atlasChunk) {
        const std::string path = (home.path() / "a.pwt").string();
        test::writeBytes(
            path, test::concat({test::headerChunk(
                                    {.width = 64, .height = 64, .contentWidth = 64, .contentHeight = 64}),
                                atlasChunk}));
        return PWAtlas::initWithFilepath(path);
    }
    // Passes no render thread, so these atlases serve for reading entries and not for loading a
    // texture.
    std::shared_ptr<PWAtlas> plist(const platform::PropertyList& list) {
        const std::filesystem::path path = home.path() / "sheet.plist";
        EXPECT_TRUE(list.writeAtomically(path));
        return PWAtlas::initWithFilepath(path.string());
    }
    testing::TempHome home;
};

TEST_F(AtlasFiles, ChunkLengthMustHoldEveryEntry) {
    const std::vector<PWAtlasEntry> three = {test::atlasEntry("a", {0, 0}, {8, 8}),
                                             test::atlasEntry("b", {8, 0}, {8, 8}),
                                             test::atlasEntry("c", {16, 0}, {8, 8})};
    // A table is a 2-byte count followed by its entries, 64 bytes each in the short form and 84 in
    // the long one. Three entries thus need 2 + 3 * 64 = 194 or 2 + 3 * 84 = 254 bytes, and one
    // byte less drops all three. A length of 1 cannot even hold the count.
    const struct {
        const char* id;
        bool shortForm;
        int64_t length;
        uint16_t expected;
    } cases[] = {
        {"ATL", true, 194, 3},  {"ATL", true, 193, 0}, {"AT2", false, 254, 3},
        {"AT2", false, 253, 0}, {"AT2", false, 1, 0},
    };
    for (const auto& c : cases) {
        // The payload is complete in each case; only the length declared in the chunk varies.
        auto atlas = packed(test::chunk(c.id, test::atlasPayload(three, c.shortForm), c.length));
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->numTextures(), c.expected) << c.id << " length " << c.length;
    }
    // The entry is given a trim and a rotation on purpose, to show that the short form drops both.
    auto shortForm = packed(test::chunk(
        "ATL", test::atlasPayload({test::atlasEntry("x", {1, 2}, {3, 4}, {2, 2}, {1, 1}, true)}, true)));
    EXPECT_EQ(shortForm->getPosOfTexture(0), (platform::CGPoint{1, 2}));
    EXPECT_EQ(shortForm->getTrimSizeOfTexture(0), (platform::CGSize{})) << "short entries carry no trim";
    EXPECT_FALSE(shortForm->isTextureRotated(0));
    EXPECT_EQ(packed(test::chunk("AT2", Bytes{0, 0}))->numTextures(), 0) << "a count of 0";
    EXPECT_EQ(packed(test::chunk("FNT", Bytes{1, 0}))->numTextures(), 0) << "no atlas chunk";
}

TEST_F(AtlasFiles, ATableLongerThanTheFileIsRefusedWhole) {
    const std::vector<PWAtlasEntry> three = {test::atlasEntry("a", {0, 0}, {8, 8}),
                                             test::atlasEntry("b", {8, 0}, {8, 8}),
                                             test::atlasEntry("c", {16, 0}, {8, 8})};
    Bytes payload = test::atlasPayload(three);
    payload.resize(payload.size() - 2 * sizeof(PWAtlasEntry)); // the count says 3, one entry follows
    // The declared 254 bytes satisfy the length check for three entries, so it is the end of the
    // file, after 86 bytes of payload, that causes the refusal.
    auto atlas = packed(test::chunk("AT2", payload, 254));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->numTextures(), 0) << "nothing half-loaded";
    Bytes huge = test::atlasPayload({three[0]});
    huge[0] = huge[1] = 0xff; // 65,535 entries claimed
    // 65,535 entries need 2 + 65,535 * 84 = 5,504,942 bytes, well within the declared length, so
    // again only the real file size can stop the read.
    EXPECT_EQ(packed(test::chunk("AT2", huge, 0x7fffffff))->numTextures(), 0);
}

TEST_F(AtlasFiles, EntryNamesAreTerminatedEvenWhenTheFileFillsThem) {
    PWAtlasEntry entry = test::atlasEntry("", {0, 0}, {8, 8});
    // Fills the whole 48-byte field and leaves no terminator. Reading gives up the last character
    // for one, hence 47 below, and the following entry must come through untouched.
    std::memset(entry.name, 'n', sizeof entry.name);
    auto atlas =
        packed(test::chunk("AT2", test::atlasPayload({entry, test::atlasEntry("next", {8, 0}, {8, 8})})));
    ASSERT_EQ(atlas->numTextures(), 2);
    EXPECT_EQ(atlas->getNameOfTexture(0), std::string(47, 'n'));
    EXPECT_EQ(atlas->getNameOfTexture(1), "next");
}

TEST_F(AtlasFiles, LookupFindsTheFirstEntryThatBeginsWithTheName) {
    // The longer name comes first on purpose: "button" matches the beginning of "button_big", so
    // index 0 wins over the exact match at index 1. Sheets with such names depend on their entry
    // order.
    auto atlas = packed(test::chunk(
        "AT2", test::atlasPayload({test::atlasEntry("button_big", {0, 0}, {8, 8}),
                                   test::atlasEntry("button", {8, 0}, {8, 8}),
                                   test::atlasEntry("knob", {16, 0}, {4, 6}, {2, 2}, {1, -1}, true)})));
    EXPECT_EQ(atlas->getIndexOfTextureNamed("button"), 0);
    EXPECT_EQ(atlas->getIndexOfTextureNamed("knob"), 2);
    EXPECT_EQ(atlas->getIndexOfTextureNamed(""), 0);
    // A miss answers 0, the same as a hit on the first entry; containsTextureNamed() is what tells
    // the two apart.
    EXPECT_EQ(atlas->getIndexOfTextureNamed("fader"), 0);
    EXPECT_FALSE(atlas->containsTextureNamed("fader"));
    EXPECT_TRUE(atlas->containsTextureNamed("butt"));
    EXPECT_EQ(atlas->getSizeOfTexture(2), (platform::CGSize{4, 6}));
    EXPECT_EQ(atlas->getTrimOffsetOfTexture(2), (platform::CGPoint{1, -1}));
    EXPECT_TRUE(atlas->isTextureRotated(2));
    // Out of range: empty answers.
    EXPECT_EQ(atlas->getNameOfTexture(3), "");
    EXPECT_EQ(atlas->getPosOfTexture(3), (platform::CGPoint{}));
    EXPECT_EQ(atlas->getSizeOfTexture(3), (platform::CGSize{}));
    EXPECT_FALSE(atlas->isTextureRotated(3));
}

TEST_F(AtlasFiles, PropertyListGivesFramesTrimsAndRotation) {
    // Four frames reserve four slots, filled in key order. The broken one is skipped without using
    // up its slot, so "c" lands in slot 2 and slot 3 stays blank, while numTextures() still
    // answers 4.
    const platform::PropertyList list(Dict{
        {"metadata", Dict{{"size", std::string("{128,64}")}}},
        {"frames", Dict{{"a.png", Dict{{"frame", std::string("{{0,0},{32,16}}")}}},
                        {"b.png", Dict{{"frame", std::string("{{32,0},{20,10}}")},
                                       {"sourceSize", std::string("{24,12}")},
                                       {"offset", std::string("{1,-1}")},
                                       {"rotated", true}}},
                        {"broken.png", Dict{{"frame", std::string("{{1,2}}")}}},
                        {"c.png", Dict{{"frame", std::string("{{0,16},{8,8}}")},
                                       {"sourceSize", std::string("{8,8}")}}}}},
    });
    auto atlas = plist(list);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->size(), (platform::CGSize{128, 64}));
    ASSERT_EQ(atlas->numTextures(), 4);
    EXPECT_EQ(atlas->getNameOfTexture(0), "a");
    EXPECT_EQ(atlas->getTrimSizeOfTexture(0), (platform::CGSize{})) << "no sourceSize: not trimmed";
    EXPECT_EQ(atlas->getNameOfTexture(1), "b");
    // With a sourceSize, that becomes the texture's size and the frame's own 20x10 becomes the
    // trim size.
    EXPECT_EQ(atlas->getSizeOfTexture(1), (platform::CGSize{24, 12}));
    EXPECT_EQ(atlas->getTrimSizeOfTexture(1), (platform::CGSize{20, 10}));
    EXPECT_EQ(atlas->getTrimOffsetOfTexture(1), (platform::CGPoint{1, -1}));
    EXPECT_TRUE(atlas->isTextureRotated(1));
    EXPECT_EQ(atlas->getNameOfTexture(2), "c") << "the malformed frame's slot goes to the next key";
    EXPECT_EQ(atlas->getNameOfTexture(3), "") << "the unused slot at the end stays empty";
}

TEST_F(AtlasFiles, PropertyListWithAnOversizedAtlasHasNoEntries) {
    auto atlas = plist(platform::PropertyList(Dict{
        {"metadata", Dict{{"size", std::string("{4097,1024}")}}},
        {"frames", Dict{{"a.png", Dict{{"frame", std::string("{{0,0},{32,16}}")}}}}},
    }));
    // The file itself was readable, so there is an atlas, if an empty one; a path with no file
    // gives null instead.
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->numTextures(), 0);
    EXPECT_FALSE(PWAtlas::initWithFilepath((home.path() / "none.plist").string()));
}

TEST_F(AtlasFiles, PropertyListAtlasLoadsThePngBesideIt) {
    PWThread thread;
    // Loading creates a GL texture, so the context has to be open before load() is called.
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    const platform::PropertyList list(Dict{
        {"metadata", Dict{{"size", std::string("{100,60}")}}},
        {"frames", Dict{{"a.png", Dict{{"frame", std::string("{{0,0},{32,16}}")}}}}},
    });
    ASSERT_TRUE(list.writeAtomically(home.path() / "sheet.plist"));
    platform::Image image(100, 60);
    ASSERT_TRUE(image.writePng((home.path() / "sheet.png").string()));
    auto atlas = PWAtlas::initWithFilepath((home.path() / "sheet.plist").string(), &thread);
    // The 100x60 image is padded to powers of two, 128x64, at 4 bytes a pixel: 32,768 bytes. After
    // loading, size() answers the padded size and no longer the one from the metadata.
    EXPECT_EQ(atlas->load(), 128u * 64 * 4);
    EXPECT_TRUE(atlas->loaded());
    EXPECT_EQ(atlas->size(), (platform::CGSize{128, 64}));
    std::filesystem::remove(home.path() / "sheet.png");
    // The property list alone is enough to create the atlas; the absent image shows only when
    // load() answers 0 bytes.
    auto withoutImage = PWAtlas::initWithFilepath((home.path() / "sheet.plist").string(), &thread);
    EXPECT_EQ(withoutImage->load(), 0u);
}

} // namespace
} // namespace tonaro
