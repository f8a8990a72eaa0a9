/*
 * Checks the texture manager in its two roles: owner of vertex records with their shared index
 * buffers, and registry of named textures with a running byte count. Record tests go through
 * initVBO, allocVBO, fillVBO and releaseVBO and compare capacities, strides and index counts.
 * Registry tests write small .pwt files, add them by name, path, image or atlas, and check which
 * object comes back and how many bytes are counted. Tests with two threads cover index buffer
 * growth, the per-thread loading switch and lock order. Drawing tests render into a 16 × 16 target
 * and compare pixels.
 */
#include "Pixwell/Texturing/PWTextureManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWAtlas.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "PwtFixtures.h"
#include "platform/GLContext.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "tests/Pixwell/Rendering/BesideTheDrawing.h"
#include "tests/support/TempHome.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace tonaro {
namespace {

using test::Bytes;

class TextureManager : public ::testing::Test {
protected:
    /** A 4 × 4 packed texture `name`.pwt in the Library folder. */
    void libraryTexture(const std::string& name) {
        test::writeBytes(
            (platform::libraryFolder() / (name + ".pwt")).string(),
            test::concat({test::headerChunk({}), test::chunk("PIX", test::patternPixels(16, 4))}));
    }
    // A record that gives its memory back when it leaves scope, even when a failed ASSERT returns
    // early from the test. It refers to the manager, so it must not outlive it; a record local to
    // a test body meets that.
    struct Record : PWVBO {
        explicit Record(PWTextureManager& m) : manager(m) {}
        ~Record() { manager.releaseVBO(this); }
        PWTextureManager& manager;
    };

    // Declaration order matters: the temporary home is in place before the thread and the manager
    // are built, and the manager, which is handed the thread, is destroyed before it.
    testing::TempHome home;
    PWThread thread;
    PWTextureManager manager{thread};
};

// A request of 0 still yields 2 vertices. Rectangles stop at 43690 vertices because four vertices
// take six indices, and 43690 × 3 / 2 = 65535 is the index limit; lines may use 65535 vertices
// directly.
TEST_F(TextureManager, RecordsStartWithTheirLayoutAndCappedCapacity) {
    const struct {
        uint32_t allocate;
        int32_t primitive;
        bool tex, color;
        uint32_t allocated;
        // A vertex has 8 bytes of position, then 8 of texture coordinates if wanted, then 4 of
        // colour if wanted. With both, the colour sits at 16 and the stride is 20; an absent part
        // reports offset 0.
        uint8_t stride;
        size_t offsetT, offsetC;
    } cases[] = {
        {0, PWVBO::kRectangles, false, false, 2, 8, 0, 0},
        {50000, PWVBO::kRectangles, true, false, 43690, 16, 8, 0},
        {70000, PWVBO::kLines, false, true, 65535, 12, 0, 8},
        {10, PWVBO::kRectangles, true, true, 10, 20, 8, 16},
    };
    for (const auto& c : cases) {
        Record vbo(manager);
        manager.initVBO(&vbo, c.allocate, c.primitive, c.tex, c.color, true);
        EXPECT_EQ(vbo.allocated, c.allocated) << c.allocate;
        EXPECT_EQ(vbo.dataStructSize, c.stride) << c.allocate;
        EXPECT_EQ(vbo.dataStructOffsetT, c.offsetT) << c.allocate;
        EXPECT_EQ(vbo.dataStructOffsetC, c.offsetC) << c.allocate;
        EXPECT_EQ(vbo.requireTexUpdate, c.tex);
        EXPECT_NE(vbo.data, nullptr);
    }
}

// Capacity grows to a multiple of 64 above the request, so 65 gives 128 and an exact 128 gives
// 192. A request that already fits changes nothing, while 0 asks for more room than there is now
// and takes 2 to 128.
TEST_F(TextureManager, RecordsGrowInStepsOf64UpToTheLimit) {
    const struct {
        uint32_t allocated, count, request;
        bool grew;
        uint32_t after, countAfter;
    } cases[] = {
        {2, 0, 0, true, 128, 0},
        {64, 0, 64, false, 64, 0},
        {64, 0, 65, true, 128, 0},
        {64, 0, 128, true, 192, 0},
        {64, 44000, 50000, true, 43690, 43690},
    };
    for (const auto& c : cases) {
        Record vbo(manager);
        manager.initVBO(&vbo, c.allocated, PWVBO::kRectangles, true, false, false);
        // initVBO leaves this flag set for records with texture coordinates. Clearing it shows
        // that allocVBO sets it again when it grows the record and leaves it alone otherwise.
        vbo.requireTexUpdate = false;
        // The last row's count lies above the vertex limit, to show that allocVBO cuts the count
        // down together with the capacity.
        vbo.count = c.count;
        EXPECT_EQ(manager.allocVBO(&vbo, c.request), c.grew) << c.request;
        EXPECT_EQ(vbo.allocated, c.after) << c.request;
        EXPECT_EQ(vbo.count, c.countAfter) << c.request;
        EXPECT_EQ(vbo.requireTexUpdate, c.grew) << c.request;
        // The index buffer is shared by the manager's rectangle records, so it may be larger than
        // this one needs but not smaller. For 43690 vertices that means 65535 indices.
        EXPECT_GE(manager.rectIndexBufferCount(), std::min(vbo.allocated * 3 / 2, 65535u));
    }
    EXPECT_FALSE(manager.allocVBO(nullptr, 10));
}

// Shrinking rounds the count up to a step of 64, so 90 vertices keep 128 and none keep 64. It does
// not enlarge a record: with 100 allocated and 70 in use, the rounded 128 is more than there is
// and the capacity stays at 100.
TEST_F(TextureManager, ShrinkingKeepsTheVerticesInUse) {
    const struct {
        uint32_t allocated, count, after;
    } cases[] = {{512, 90, 128}, {512, 0, 64}, {100, 70, 100}, {2, 1, 2}};
    for (const auto& c : cases) {
        Record vbo(manager);
        manager.initVBO(&vbo, c.allocated, PWVBO::kLines, false, false, false);
        vbo.count = c.count;
        // The pattern repeats every 256 bytes, which is enough to notice lost or shifted vertices.
        // vbo.data is read afresh after the call because shrinking may move the memory.
        for (uint32_t i = 0; i < c.count * vbo.dataStructSize; ++i)
            vbo.data[i] = uint8_t(i);
        PWTextureManager::freeUnusedMemFromVBO(&vbo);
        EXPECT_EQ(vbo.allocated, c.after) << c.count;
        for (uint32_t i = 0; i < c.count * vbo.dataStructSize; ++i)
            ASSERT_EQ(vbo.data[i], uint8_t(i));
    }
}

TEST_F(TextureManager, TextureCoordinatesFillOnlyCompleteRectangles) {
    Record vbo(manager);
    // Ten vertices make two complete rectangles, 0 to 3 and 4 to 7. Vertices 8 and 9 are left over
    // and must keep their zero coordinates.
    manager.initVBO(&vbo, 10, PWVBO::kRectangles, true, false, false);
    PWTexture texture;
    texture.setContentSize({300, 200});
    texture.setSize({512, 256});
    // Needs both sizes set first: the far corner is content over texture size, here 300 / 512 =
    // 0.5859375 and 200 / 256 = 0.78125.
    texture.calculateDefaultTextureCoords();
    PWTextureManager::fillVBO(&vbo, &texture);
    EXPECT_FALSE(vbo.requireTexUpdate);
    // Vertex data is raw bytes with a stride chosen at run time, so the two floats are copied out
    // rather than read through a cast pointer.
    const auto uv = [&](uint32_t vertex) {
        float out[2];
        std::memcpy(out, vbo.data + vertex * vbo.dataStructSize + vbo.dataStructOffsetT, sizeof out);
        return std::pair<float, float>(out[0], out[1]);
    };
    EXPECT_EQ(uv(4), (std::pair<float, float>(0, 0.78125f)));          // bottom-left
    EXPECT_EQ(uv(5), (std::pair<float, float>(0.5859375f, 0.78125f))); // bottom-right
    EXPECT_EQ(uv(6), (std::pair<float, float>(0, 0)));                 // top-left
    EXPECT_EQ(uv(7), (std::pair<float, float>(0.5859375f, 0)));        // top-right
    EXPECT_EQ(uv(8), (std::pair<float, float>(0, 0)));
    EXPECT_EQ(uv(9), (std::pair<float, float>(0, 0)));
}

TEST_F(TextureManager, IndexCountsAndSharedIndexBuffers) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    Record rects(manager), lines(manager);
    manager.initVBO(&rects, 8, PWVBO::kRectangles, false, false, true);
    manager.initVBO(&lines, 8, PWVBO::kLines, false, false, true);
    rects.count = 6;
    // Six vertices give 6 × 3 / 2 = 9 indices. The lines record has a count of 0 at this point and
    // so gives 0.
    EXPECT_EQ(PWTextureManager::indexCountForVBO(&rects), 9u);
    EXPECT_EQ(PWTextureManager::indexCountForVBO(&lines), 0u);
    lines.count = 65536;
    EXPECT_EQ(PWTextureManager::indexCountForVBO(&lines), 0u) << "above the limit is not drawn";

    manager.resizeRectIndexBuffer(70000);
    EXPECT_EQ(manager.rectIndexBufferCount(), 65535u);
    GLint bytes = 0;
    thread.runBlock([&] {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, manager.rectIndexBuffer());
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    });
    // Only whole rectangles are stored: 65535 / 6 = 10922, each with six indices of two bytes. The
    // reported count still says 65535, three more than the 65532 indices held.
    EXPECT_EQ(bytes, 10922 * 6 * 2);
    manager.resizeLineIndexBuffer(100000);
    EXPECT_EQ(manager.lineIndexBufferCount(), 65535u);
}

TEST_F(TextureManager, RecordsGrowingOnTwoThreadsAtOnceLeaveTheIndexBufferAsLargeAsItsCount) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    constexpr int kRounds = 200;
    constexpr uint32_t kStep = 64;
    // The capacities interleave: round 0 asks for 64 and 128, round 1 for 192 and 256. With both
    // threads growing the shared buffer together, a smaller buffer could replace a larger one
    // while the count keeps the larger value. The lambda's thread is a plain number that hides the
    // fixture's member.
    test::runOnTwoThreadsAtOnce(kRounds, [&](int thread, int round) {
        Record lines(manager);
        manager.initVBO(&lines, kStep * uint32_t(2 * round + thread + 1), PWVBO::kLines, false, false, true);
    });
    GLint bytes = 0;
    thread.runBlock([&] {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, manager.lineIndexBuffer());
        glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    });
    // The largest request comes from the second thread in the last round: 64 × (2 × 199 + 1 + 1) =
    // 25600.
    EXPECT_EQ(manager.lineIndexBufferCount(), kStep * 2 * kRounds);
    EXPECT_EQ(uint32_t(bytes), manager.lineIndexBufferCount() * sizeof(GLushort)) << "the buffer drawn from";
}

TEST_F(TextureManager, ReleasedRecordsHaveNoMemoryOrBuffer) {
    // A plain PWVBO instead of a Record, whose destructor would release it a second time.
    PWVBO vbo;
    manager.initVBO(&vbo, 4, PWVBO::kLines, false, false, false);
    manager.releaseVBO(&vbo);
    EXPECT_EQ(vbo.data, nullptr);
    EXPECT_EQ(vbo.glDesignation, 0u);
}

TEST_F(TextureManager, NamesTakeThePostfixUnlessIgnored) {
    libraryTexture("menu_bg_2048");
    libraryTexture("menu_bg");
    manager.setPostfix("_2048");
    // With the postfix set, the name resolves to menu_bg_2048.pwt, and the texture is registered
    // under that longer name. A lookup by the exact registered name therefore misses for menu_bg,
    // while adding menu_bg again returns the same object.
    auto texture = manager.addTextureNamed("menu_bg");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->filepath(), (platform::libraryFolder() / "menu_bg_2048.pwt").string());
    EXPECT_EQ(manager.addTextureNamed("menu_bg"), texture);
    EXPECT_EQ(manager.getTextureNamedWithPrefix("menu_bg_2048"), texture);
    EXPECT_EQ(manager.getTextureNamedWithPrefix("menu_bg"), nullptr);
    EXPECT_TRUE(texture->loaded());
    // One 4 × 4 texture at four bytes per pixel.
    EXPECT_EQ(manager.textureMemoryByteCount(), 64);
    manager.setIgnorePostfix(true);
    auto plain = manager.addTextureNamed("menu_bg");
    ASSERT_TRUE(plain);
    EXPECT_NE(plain, texture);
    EXPECT_EQ(manager.getTextureNamedWithPrefix("menu_bg"), plain);
    EXPECT_EQ(manager.getNumTextures(), 2);
    // A name without a file yields null and leaves no entry behind.
    EXPECT_EQ(manager.addTextureNamed("missing"), nullptr);
    EXPECT_EQ(manager.getNumTextures(), 2);

    // The postfix is still ignored, so this removes the plain texture and not the 2048 one. The
    // caller's pointer stays valid, but the texture is unloaded and its 64 bytes leave the count.
    manager.removeTextureNamed("menu_bg");
    EXPECT_EQ(manager.getNumTextures(), 1);
    EXPECT_FALSE(plain->loaded());
    EXPECT_EQ(manager.textureMemoryByteCount(), 64);
}

TEST_F(TextureManager, LoadingSwitchedOffOnOneThreadLeavesTheTexturesOfOthersLoadingAtOnce) {
    libraryTexture("panel_knob");
    libraryTexture("popup_icon");
    // The switch applies to the calling thread. The job below must still see loading turned on.
    manager.setAutoLoadNewTextures(false);
    std::shared_ptr<PWTexture> fromJob;
    bool jobAutoLoads = false;
    std::thread job([&] {
        jobAutoLoads = manager.autoLoadNewTextures();
        fromJob = manager.addTextureNamed("popup_icon");
    });
    // Joining makes the two locals written by the job safe to read, and it means the job ran
    // entirely while loading was off on this thread.
    job.join();
    const std::shared_ptr<PWTexture> fromPanel = manager.addTextureNamed("panel_knob");
    EXPECT_FALSE(manager.autoLoadNewTextures());
    manager.setAutoLoadNewTextures(true);
    EXPECT_TRUE(manager.autoLoadNewTextures());

    EXPECT_TRUE(jobAutoLoads);
    ASSERT_TRUE(fromJob);
    EXPECT_TRUE(fromJob->loaded()) << "a texture another thread added while a panel was built";
    ASSERT_TRUE(fromPanel);
    EXPECT_FALSE(fromPanel->loaded()) << "the panel's own picture loads while shown";
}

TEST_F(TextureManager, AddingAListStopsAtTheFirstNull) {
    libraryTexture("a");
    libraryTexture("b");
    libraryTexture("c");
    // The null marks the end, as the call gets no length. The file for c does exist, so its
    // absence from the registry can only come from the null.
    const char* names[] = {"a", "b", nullptr, "c"};
    manager.addTexturesNamed(names);
    EXPECT_EQ(manager.getNumTextures(), 2);
    EXPECT_FALSE(manager.getTextureNamed("c"));
}

// Pictures loaded again while a frame looks a texture up: a load waits for the GL lock, which the
// drawing holds while it takes the manager's texture list.
TEST_F(TextureManager, PicturesLoadedAgainWaitForNoGlLockUnderTheTextureList) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    libraryTexture("menu_bg");
    const std::string file = (platform::libraryFolder() / "menu_bg.pwt").string();
    // Both textures are registered up front, so the calls in the table below take the path that
    // reloads an existing one. A file reloads whenever it is added again; an image needs the last
    // argument to be true.
    ASSERT_TRUE(manager.addTextureFromFile(file));
    const platform::Image image(30, 20);
    ASSERT_TRUE(manager.addTextureFromUIImage(&image, "icon", false));
    const struct {
        const char* what;
        std::function<std::shared_ptr<PWTexture>()> reload;
    } cases[] = {
        {"a file", [&] { return manager.addTextureFromFile(file); }},
        {"an image", [&] { return manager.addTextureFromUIImage(&image, "icon", true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<PWTexture> reloaded;
        test::runBesideTheDrawing(
            thread, {nullptr, [&] { manager.getTextureNamed("menu_bg"); }}, [&] { reloaded = c.reload(); },
            "a picture was loaded again under the texture list's lock, waiting there for the GL lock, which "
            "the drawing held while it waited for that lock");
        ASSERT_TRUE(reloaded);
        EXPECT_TRUE(reloaded->loaded());
    }
}

TEST_F(TextureManager, ImagesAreKeptOrReloadedInPlace) {
    // A 30 × 20 image takes a 32 × 32 texture, which is 4096 bytes.
    platform::Image image(30, 20);
    auto first = manager.addTextureFromUIImage(&image, "icon", false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), (platform::CGSize{32, 32}));
    EXPECT_EQ(manager.textureMemoryByteCount(), 32 * 32 * 4);
    platform::Image larger(60, 20);
    // Without the reload flag the new image is ignored and the existing texture comes back
    // unchanged.
    EXPECT_EQ(manager.addTextureFromUIImage(&larger, "icon", false), first);
    EXPECT_EQ(first->size(), (platform::CGSize{32, 32}));
    // With the flag, the same object gets the new picture, so pointers held elsewhere stay valid.
    // The byte count replaces the old 4096 with 64 × 32 × 4 = 8192 instead of adding to it.
    EXPECT_EQ(manager.addTextureFromUIImage(&larger, "icon", true), first);
    EXPECT_EQ(first->size(), (platform::CGSize{64, 32}));
    EXPECT_EQ(manager.textureMemoryByteCount(), 64 * 32 * 4);
    EXPECT_EQ(manager.addTextureFromUIImage(nullptr, "icon", true), nullptr);
    EXPECT_EQ(manager.addTextureFromUIImage(&image, "", true), nullptr);

    manager.removeTexture(first);
    EXPECT_EQ(manager.getNumTextures(), 0);
    EXPECT_EQ(manager.textureMemoryByteCount(), 0);
}

// An atlas and its entries share one picture, so its 16 × 16 × 4 = 1024 bytes are counted once.
// Unloading an entry leaves the count alone; unloading the atlas clears it.
TEST_F(TextureManager, AtlasEntriesRegisterOnceAndCountTheAtlasOnly) {
    const std::string path = (home.path() / "sheet.pwt").string();
    test::writeBytes(
        path,
        test::concat({test::headerChunk({.width = 16, .height = 16, .contentWidth = 16, .contentHeight = 16}),
                      test::chunk("AT2", test::atlasPayload({test::atlasEntry("dup", {0, 0}, {8, 8}),
                                                             test::atlasEntry("dup", {8, 0}, {8, 8}),
                                                             test::atlasEntry("other", {0, 8}, {8, 8})})),
                      test::chunk("PIX", test::patternPixels(256, 4))}));
    auto atlas = PWAtlas::initWithFilepath(path, &thread);
    manager.addTexturesFromAtlas(atlas);
    EXPECT_EQ(manager.getNumTextures(), 2);
    auto dup = manager.getTextureNamedWithPrefix("dup");
    ASSERT_TRUE(dup);
    // The first dup begins at x = 0 and the second at 8 of 16, which would give 0.5 here.
    EXPECT_EQ(dup->defaultTexCoords()[0], 0) << "the first entry of the name wins";
    EXPECT_EQ(dup->indexBuffer(), manager.imageIndexBuffer());
    EXPECT_TRUE(atlas->loaded());
    EXPECT_EQ(manager.textureMemoryByteCount(), 16 * 16 * 4);
    manager.unloadTexture(dup.get());
    EXPECT_EQ(manager.textureMemoryByteCount(), 16 * 16 * 4);
    manager.unloadAtlas(atlas.get());
    EXPECT_EQ(manager.textureMemoryByteCount(), 0);
}

TEST_F(TextureManager, DrawsARecordIntoAClearedTexture) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    constexpr int kSide = 16;
    auto target = PWTexture::initEmptyWithSize({kSide, kSide}, &thread);
    target->createFrameBuffer();
    ASSERT_NE(target->glFrameBuffer(), 0u);
    Record vbo(manager);
    manager.initVBO(&vbo, 4, PWVBO::kRectangles, false, false, true);
    // One rectangle over the bottom quarter of the scene: x 0..16, y 0..4.
    const float positions[8] = {0, 0, kSide, 0, 0, 4, kSide, 4};
    // Copying in one piece works because a record without texture coordinates and colour has a
    // stride of 8, just the two position floats.
    std::memcpy(vbo.data, positions, sizeof positions);
    vbo.count = 4;
    // Positions and count have to be in place before this call.
    manager.finalizeVBO(&vbo);
    platform::Image back;
    thread.runBlock([&] {
        glViewport(0, 0, kSide, kSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One scene unit equals one target pixel, so the rectangle's edges fall on pixel borders.
        glOrthof(0, kSide, 0, kSide, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glClearColor(0, 0, 0, 0);
        manager.drawVBO(&vbo, target.get(), PWColor::colorWithR(1, 0, 0));
        const auto& gl = platform::GLExtensions::get();
        // Bound explicitly for the read-back, so the test does not depend on which framebuffer
        // drawVBO leaves bound.
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, target->glFrameBuffer());
        back = platform::GLContext::readPixels(0, 0, kSide, kSide);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    });
    ASSERT_EQ(back.width, kSide);
    // Texture rows run from the image's top: the scene's bottom lands in the last rows.
    const auto textureRow = [&](int row) { return back.at(5, kSide - 1 - row); };
    // Rows 12 and 15 are the edges of the painted quarter; 0 and 11 below are the edges of the
    // cleared rest.
    for (int row : {12, 15}) {
        EXPECT_EQ(textureRow(row)[0], 255) << row;
        EXPECT_EQ(textureRow(row)[1], 0) << row;
    }
    for (int row : {0, 11}) {
        EXPECT_EQ(textureRow(row)[3], 0) << "cleared: " << row;
    }
}

} // namespace
} // namespace tonaro

namespace tonaro {
namespace {

TEST_F(TextureManager, FilesAreRegisteredByNameAndReloadedInPlace) {
    const std::string path = (home.path() / "badge.pwt").string();
    test::writeBytes(path,
                     test::concat({test::headerChunk({}), test::chunk("PIX", test::patternPixels(16, 4))}));
    auto texture = manager.addTextureFromFile(path);
    ASSERT_TRUE(texture);
    // The registered name is the file name without folder and extension.
    EXPECT_EQ(manager.getTextureNamedWithPrefix("badge"), texture);
    EXPECT_EQ(manager.textureMemoryByteCount(), 64);
    EXPECT_EQ(manager.addTextureFromFile(path), texture);
    EXPECT_TRUE(texture->loaded());
    // This test does not open a GL context itself, so loading the texture has to be enough to get
    // a GL name.
    EXPECT_NE(texture->glDesignation(), 0u);
    EXPECT_EQ(manager.textureMemoryByteCount(), 64);
    EXPECT_EQ(manager.addTextureFromFile((home.path() / "none.pwt").string()), nullptr);
}

TEST_F(TextureManager, DrawsATextureUprightIntoARectangle) {
    ASSERT_TRUE(thread.openGlContext()) << "no GL driver";
    // Set before the texture is added. Nearest filtering keeps each enlarged pixel a flat 4 × 4
    // block; linear filtering would blend neighbours and break the exact comparison.
    manager.setTextureFiltering(GL_NEAREST);
    const std::string path = (home.path() / "tile.pwt").string();
    test::writeBytes(path,
                     test::concat({test::headerChunk({}), test::chunk("PIX", test::patternPixels(16, 4))}));
    auto source = manager.addTextureFromFile(path);
    constexpr int kSide = 16;
    auto target = PWTexture::initEmptyWithSize({kSide, kSide}, &thread);
    target->createFrameBuffer();
    platform::Image back;
    thread.runBlock([&] {
        const auto& gl = platform::GLExtensions::get();
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, target->glFrameBuffer());
        glViewport(0, 0, kSide, kSide);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, kSide, 0, kSide, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Blending off and a white colour let the texture's bytes reach the target unchanged,
        // alpha included.
        glDisable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glColor4f(1, 1, 1, 1);
        manager.drawTexture(source.get(), platform::CGRectMake(0, 0, kSide, kSide));
        back = platform::GLContext::readPixels(0, 0, kSide, kSide);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    });
    const Bytes pixels = test::patternPixels(16, 4);
    // Each source pixel covers 4 × 4; the image's first row is drawn at the top.
    for (int row : {0, 3})
        for (int column : {0, 2}) {
            // The + 1 samples inside a block rather than on its edge. Unlike the drawVBO test, no
            // row is flipped: read-back row 0 holds the image's first row.
            const uint8_t* p = back.at(column * 4 + 1, row * 4 + 1);
            EXPECT_EQ(Bytes(p, p + 4),
                      Bytes(&pixels[size_t(row * 4 + column) * 4], &pixels[size_t(row * 4 + column) * 4 + 4]))
                << "row " << row << " column " << column;
        }
}

} // namespace
} // namespace tonaro
