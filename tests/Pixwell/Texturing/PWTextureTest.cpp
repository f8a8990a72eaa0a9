/*
 * Checks how a texture turns a rectangle into a quad, how atlas entries map to texture
 * coordinates, how image files are looked up by name, and how pixels reach GL. makeAtlas and
 * TextureGl::packed write a small packed file into a temporary folder and read it back through the
 * initialisers under test, so expected numbers can be worked out from the sizes given. The tests
 * before TextureGl open no GL context. Those in TextureGl share a PWThread per test, and their
 * direct GL calls go through its runBlock, because GL state belongs to the context current on a
 * thread.
 */
#include "Pixwell/Texturing/PWTexture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWAtlas.h"
#include "PwtFixtures.h"
#include "platform/Bundle.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

using test::Bytes;
using Quad = PWTexture::Quad;

// One vertex of a quad: position in the target rectangle, then texture coordinate.
struct Corner {
    float x, y, u, v;
};

// A quad is a flat run of four floats per vertex, so vertex 2 is read from elements 8 to 11. The
// vertex must be 0 to 3.
Corner corner(const Quad& q, int vertex) {
    return {q[size_t(vertex) * 4], q[size_t(vertex) * 4 + 1], q[size_t(vertex) * 4 + 2],
            q[size_t(vertex) * 4 + 3]};
}

// The order of vertices in a quad, bottom pair first. The same order applies to the u, v pairs of
// defaultTexCoords.
enum Vertex { kBottomLeft = 0, kBottomRight = 1, kTopLeft = 2, kTopRight = 3 };

/** An atlas read from a packed file of `width` × `height` with these entries. */
std::shared_ptr<PWAtlas> makeAtlas(const std::filesystem::path& folder,
                                   const std::vector<PWAtlasEntry>& entries, uint16_t width, uint16_t height,
                                   PWThread* thread = nullptr) {
    // The file name is fixed, so a second atlas made in the same folder overwrites the first one's
    // file.
    const std::string path = (folder / "atlas.pwt").string();
    // The pixel chunk must match the header: headerChunk defaults to pixel format 1, written here
    // with 4 bytes per pixel, so 128 × 128 gives 65536 bytes.
    test::writeBytes(
        path,
        test::concat({test::headerChunk(
                          {.width = width, .height = height, .contentWidth = width, .contentHeight = height}),
                      test::chunk("AT2", test::atlasPayload(entries)),
                      test::chunk("PIX", test::patternPixels(size_t(width) * height, 4))}));
    return PWAtlas::initWithFilepath(path, thread);
}

TEST(PWTexture, UntrimmedQuadCoversTheRectangle) {
    PWTexture texture;
    // y grows upwards: the bottom edge is at 20 and the top at 20 + 50 = 70. The right edge is 10
    // + 100 = 110.
    const Quad q = texture.quadForRect(platform::CGRectMake(10, 20, 100, 50));
    EXPECT_EQ(corner(q, kBottomLeft).x, 10);
    EXPECT_EQ(corner(q, kBottomLeft).y, 20);
    EXPECT_EQ(corner(q, kBottomRight).x, 110);
    EXPECT_EQ(corner(q, kTopLeft).y, 70);
    EXPECT_EQ(corner(q, kTopRight).x, 110);
    EXPECT_EQ(corner(q, kTopRight).y, 70);
    // Default coordinates: v = 1 at the bottom (the image's last row).
    EXPECT_EQ(corner(q, kBottomLeft).v, 1);
    EXPECT_EQ(corner(q, kTopRight).u, 1);
    EXPECT_EQ(corner(q, kTopRight).v, 0);
}

TEST(PWTexture, TrimmedEntryIsPlacedWithinTheRectangle) {
    testing::TempHome home;
    // An 80 × 60 trim of a 100 × 100 image, with no offset. Drawn at 200 × 200 it doubles to 160 ×
    // 120 and is centred, which leaves margins of 20 at the sides and 40 above and below.
    auto atlas = makeAtlas(home.path(), {test::atlasEntry("t", {0, 0}, {100, 100}, {80, 60})}, 128, 128);
    ASSERT_TRUE(atlas);
    auto texture = PWTexture::initWithAtlas(atlas, 0);
    ASSERT_TRUE(texture && texture->trimmed());
    const Quad q = texture->quadForRect(platform::CGRectMake(0, 0, 200, 200));
    EXPECT_EQ(corner(q, kBottomLeft).x, 20);
    EXPECT_EQ(corner(q, kBottomLeft).y, 40);
    EXPECT_EQ(corner(q, kTopRight).x, 180);
    EXPECT_EQ(corner(q, kTopRight).y, 160);
}

TEST(PWTexture, AtlasEntryCoordinatesFollowPositionSizeAndRotation) {
    testing::TempHome home;
    auto atlas = makeAtlas(home.path(),
                           {test::atlasEntry("flat", {32, 16}, {64, 32}),
                            test::atlasEntry("turned", {0, 64}, {64, 32}, {}, {}, true),
                            test::atlasEntry("same", {0, 0}, {10, 10}, {10, 10})},
                           128, 128);
    ASSERT_TRUE(atlas);
    auto flat = PWTexture::initWithAtlas(atlas, 0);
    // u runs from 32/128 = 0.25 to 96/128 = 0.75 and v from 16/128 = 0.125 to 48/128 = 0.375. The
    // bottom vertices take the larger v.
    EXPECT_EQ(flat->defaultTexCoords(),
              (std::array<float, 8>{0.25f, 0.375f, 0.75f, 0.375f, 0.25f, 0.125f, 0.75f, 0.125f}));
    EXPECT_EQ(flat->filepath(), "flat");
    EXPECT_EQ(flat->size(), (platform::CGSize{64, 32}));
    EXPECT_TRUE(flat->loaded());
    auto turned = PWTexture::initWithAtlas(atlas, 1);
    // Stored turned: the region is 32 wide and 64 high in the atlas.
    EXPECT_EQ(turned->defaultTexCoords(), (std::array<float, 8>{0, 0.5f, 0, 1, 0.25f, 0.5f, 0.25f, 1}));
    auto same = PWTexture::initWithAtlas(atlas, 2);
    EXPECT_FALSE(same->trimmed()) << "a trim size equal to the size is no trim";
    // Three entries have indices 0 to 2. An index past the end gives null, as a null atlas does.
    EXPECT_FALSE(PWTexture::initWithAtlas(atlas, 3));
    EXPECT_FALSE(PWTexture::initWithAtlas(nullptr, 0));
}

TEST(PWTexture, ClippingShowsTheLowerOrUpperHalf) {
    PWTexture texture;
    // The image fills only part of the texture: 300/512 = 0.5859375 across and 200/256 = 0.78125
    // down. The coordinates are calculated after both sizes are set because they depend on both.
    texture.setContentSize({300, 200});
    texture.setSize({512, 256});
    texture.calculateDefaultTextureCoords();
    const float u = 0.5859375f, v = 0.78125f;
    const platform::CGRect rect = platform::CGRectMake(0, 0, 300, 200);
    // The clip rectangle is in fractions of the image with its origin at the bottom, so (0, 0, 1,
    // 0.5) is the lower half: v from 0.78125 to 0.390625. The positions are not clipped; the top
    // stays at 200 and the half image is stretched over the whole rectangle.
    const Quad lower = texture.quadForRect(rect, platform::CGRectMake(0, 0, 1, 0.5));
    EXPECT_FLOAT_EQ(corner(lower, kBottomLeft).v, v);
    EXPECT_FLOAT_EQ(corner(lower, kTopLeft).v, 0.5f * v);
    EXPECT_FLOAT_EQ(corner(lower, kBottomRight).u, u);
    EXPECT_EQ(corner(lower, kTopRight).y, 200);
    const Quad upper = texture.quadForRect(rect, platform::CGRectMake(0, 0.5, 1, 0.5));
    EXPECT_FLOAT_EQ(corner(upper, kBottomLeft).v, 0.5f * v);
    EXPECT_FLOAT_EQ(corner(upper, kTopLeft).v, 0);
}

TEST(PWTexture, ClippedAtlasEntryStaysInsideItsRegion) {
    testing::TempHome home;
    // Two neighbours in one atlas. The right one begins at u = 64/128 = 0.5, so a clip that forgot
    // the entry's own origin would show the left one.
    auto atlas = makeAtlas(
        home.path(),
        {test::atlasEntry("left", {0, 0}, {64, 32}), test::atlasEntry("right", {64, 0}, {64, 32})}, 128, 32);
    auto right = PWTexture::initWithAtlas(atlas, 1);
    const Quad lower =
        right->quadForRect(platform::CGRectMake(0, 0, 64, 32), platform::CGRectMake(0, 0, 1, 0.5));
    EXPECT_FLOAT_EQ(corner(lower, kBottomLeft).u, 0.5f);
    EXPECT_FLOAT_EQ(corner(lower, kBottomRight).u, 1);
    EXPECT_FLOAT_EQ(corner(lower, kBottomLeft).v, 1);
    EXPECT_FLOAT_EQ(corner(lower, kTopLeft).v, 0.5f);
    const Quad upper =
        right->quadForRect(platform::CGRectMake(0, 0, 64, 32), platform::CGRectMake(0, 0.5, 1, 0.5));
    EXPECT_FLOAT_EQ(corner(upper, kBottomLeft).v, 0.5f);
    EXPECT_FLOAT_EQ(corner(upper, kTopLeft).v, 0);
}

TEST(PWTexture, SearchTakesTheBundleFirstAndNeverWritableFolders) {
    testing::TempHome home;
    const std::filesystem::path bundleRoot = home.path() / "bundle";
    std::filesystem::create_directories(bundleRoot);
    const platform::Bundle bundle(bundleRoot);
    // The content is three bytes whatever the extension, so the lookup below is judged by names
    // and folders, not by decodable images.
    const auto touch = [](const std::filesystem::path& path) {
        test::writeBytes(path.string(), Bytes{'P', 'W', 'T'});
    };
    touch(bundleRoot / "knob.png");
    touch(platform::libraryFolder() / "knob.pwt");
    touch(platform::documentsFolder() / "knob.pwt");
    touch(platform::libraryFolder() / "fader.jpg");
    touch(platform::documentsFolder() / "planted.png");
    touch(platform::temporaryFolder() / "planted.png");

    EXPECT_EQ(PWTexture::findFileNamed("knob", bundle), (bundleRoot / "knob.png").string())
        << "a packed file elsewhere must not override the bundle's image";
    EXPECT_EQ(PWTexture::findFileNamed("fader", bundle), (platform::libraryFolder() / "fader.jpg").string());
    // Files of this name exist in the documents and temporary folders only, and neither is
    // searched. A name that isn't found gives an empty string, not an error.
    EXPECT_EQ(PWTexture::findFileNamed("planted", bundle), "");
    EXPECT_EQ(PWTexture::findFileNamed("", bundle), "");
}

TEST(PWTexture, SetFilepathTakesOnlyExistingFiles) {
    testing::TempHome home;
    const std::string path = (home.path() / "a.pwt").string();
    test::writeBytes(path, test::headerChunk({}));
    PWTexture texture;
    // A value that a successful setFilepath must wipe. The file's header says format 1, so the 0
    // expected below also shows that the header is not read at this point.
    texture.setPixelFormat(3);
    // A missing file is refused and the path stays as it was, here empty.
    texture.setFilepath((home.path() / "missing.png").string());
    EXPECT_EQ(texture.filepath(), "");
    texture.setFilepath(path);
    EXPECT_EQ(texture.filepath(), path);
    EXPECT_TRUE(texture.isPwt());
    EXPECT_EQ(texture.pixelFormat(), 0);
    EXPECT_FALSE(PWTexture::initWithFilepath((home.path() / "missing.png").string()));
}

// GL

class TextureGl : public ::testing::Test {
protected:
    /** A packed texture of `format` with pattern pixels. */
    std::shared_ptr<PWTexture> packed(uint8_t format, uint16_t w, uint16_t h, const std::string& name = "p") {
        // Textures made with the same name in one test share a file, so pass a different name when
        // an earlier file must survive.
        const std::string path = (home.path() / (name + ".pwt")).string();
        const size_t bpp = PWTextureTemplate::bytesPerPixel(format);
        test::writeBytes(
            path,
            test::concat(
                {test::headerChunk(
                     {.pixelFormat = format, .width = w, .height = h, .contentWidth = w, .contentHeight = h}),
                 test::chunk("PIX", test::patternPixels(size_t(w) * h, bpp))}));
        return PWTexture::initWithFilepath(path, &thread);
    }
    // The local is filled by reference and returned straight away, so this relies on runBlock
    // finishing the block before it returns.
    GLenum glError() {
        GLenum error = GL_NO_ERROR;
        thread.runBlock([&] { error = glGetError(); });
        return error;
    }
    // Members are destroyed in reverse order, the thread before the folder. Textures local to a
    // test body go before both, so the thread pointer given to them by packed() outlives them.
    testing::TempHome home;
    PWThread thread;
};

TEST_F(TextureGl, EveryPixelFormatUploads) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    // Starts at 1 because 0 is the value of a texture whose format is not yet known, as after
    // setFilepath.
    for (uint8_t format = 1; format <= PWTextureTemplate::kMaxPixelFormat; ++format) {
        auto texture = packed(format, 8, 4, "f" + std::to_string(format));
        ASSERT_TRUE(texture);
        // load() returns the bytes uploaded: 8 × 4 pixels at 4 bytes each make 128.
        EXPECT_EQ(texture->load(), 8u * 4 * PWTextureTemplate::bytesPerPixel(format));
        EXPECT_TRUE(texture->loaded()) << int(format);
        EXPECT_NE(texture->glDesignation(), 0u) << int(format);
        EXPECT_EQ(glError(), GLenum(GL_NO_ERROR)) << int(format);
    }
}

TEST_F(TextureGl, LoadedPixelsReadBackThroughTheFrameBuffer) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    auto texture = packed(PWTextureTemplate::kPixelFormatRGBA8888, 4, 2);
    texture->load();
    // The frame buffer lets the uploaded pixels be read back with readPixels, so it is made after
    // the load.
    texture->createFrameBuffer();
    ASSERT_NE(texture->glFrameBuffer(), 0u);
    platform::Image back;
    thread.runBlock([&] {
        platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, texture->glFrameBuffer());
        back = platform::GLContext::readPixels(0, 0, 4, 2);
        // Binding 0 again restores the default, so later GL work in this context doesn't go to the
        // texture.
        platform::GLExtensions::get().glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    });
    // Eight pixels of 4 bytes. Column 2 of file row 1 is pixel 6 with bytes 6, 7, 8, 9, and it is
    // expected at row 0 of the read-back image.
    const Bytes expected = test::patternPixels(8, 4);
    // GL row 0 is the file's first row; the read-back image lists rows from the top down.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(back.at(x, 1 - row)[i], expected[size_t(row * 4 + x) * 4 + size_t(i)]);
}

TEST_F(TextureGl, AFailedLoadLeavesTheTextureUnloaded) {
    const std::string path = (home.path() / "bad.pwt").string();
    // The 64 bytes fit the default 4 × 4 header at 4 bytes per pixel; only the kind departs from
    // the defaults.
    test::writeBytes(path, test::concat({test::headerChunk({.kind = 3}), test::chunk("PIX", Bytes(64, 0))}));
    auto texture = PWTexture::initWithFilepath(path, &thread);
    texture->load();
    EXPECT_FALSE(texture->loaded());
    EXPECT_EQ(texture->glDesignation(), 0u);
}

TEST_F(TextureGl, AtlasEntryLoadsAndBindsItsAtlas) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    auto atlas = makeAtlas(home.path(), {test::atlasEntry("a", {0, 0}, {8, 8})}, 16, 16, &thread);
    auto entry = PWTexture::initWithAtlas(atlas, 0);
    // Loading an entry uploads the whole atlas, 16 × 16 × 4 = 1024 bytes, not just the entry's 8 ×
    // 8 region.
    EXPECT_EQ(entry->load(), 16u * 16 * 4);
    EXPECT_TRUE(atlas->loaded());
    EXPECT_EQ(entry->load(), 0u) << "the atlas is loaded once";
    EXPECT_EQ(entry->unload(), 0u);
    EXPECT_TRUE(atlas->loaded()) << "unloading an entry leaves the atlas";
    GLint bound = 0;
    // Bind and query share one block so that both act on the same context's binding.
    thread.runBlock([&] {
        entry->bind();
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    });
    EXPECT_EQ(GLuint(bound), atlas->glDesignation());
    // Kept by value, since the name is compared and queried after the entry is gone.
    const GLuint atlasName = atlas->glDesignation();
    entry.reset();
    EXPECT_EQ(atlas->glDesignation(), atlasName);
    GLboolean still = GL_FALSE;
    // glIsTexture answers false for a deleted name, so this asks GL itself and not the atlas's own
    // record.
    thread.runBlock([&] { still = glIsTexture(atlasName); });
    EXPECT_TRUE(still) << "destroying an entry must not delete the atlas's texture";
}

} // namespace
} // namespace tonaro
