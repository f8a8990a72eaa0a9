/*
 * Draws through OpenGL ES 3 into multisampled offscreen targets and copies the result into a CPU
 * image. Encoders only note commands; commit takes the driver lock, makes the shared context
 * current, replays the notes once per damaged rectangle and, if a present was asked for, resolves
 * and reads back the pixels. One shared object owns the context, the function table and the
 * programs; buffers, textures, queues and views hold it, so it outlives them. Commands keep raw
 * pointers, so what they name must stay alive until commit.
 */
#include "platform/GpuGLES3.h"

// Must stand before the include of gl3.h: with 0 the header gives the function pointer types but
// no prototypes, so no code here can call a GL function directly and so need a library at link
// time.
#define GL_GLES_PROTOTYPES 0
#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/GLContext.h"
#include "platform/MainThreadBlocking.h"

namespace platform::gpu {

// The ES3 entry points, looked up through EGL so that the scene graph's ES1 library stays the
// only GL library the process links.
#define TONARO_GLES3_FUNCTIONS(X)                                                                        \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                         \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                           \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                               \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                                       \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                     \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                   \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                     \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                 \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                               \
    X(PFNGLCLEARPROC, glClear)                                                                         \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                               \
    X(PFNGLCLEARSTENCILPROC, glClearStencil)                                                           \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                         \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                         \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                           \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                         \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                               \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                         \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                             \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                           \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                       \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                               \
    X(PFNGLDISABLEPROC, glDisable)                                                                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                   \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                             \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                         \
    X(PFNGLENABLEPROC, glEnable)                                                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                     \
    X(PFNGLFINISHPROC, glFinish)                                                                       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                     \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                     \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                 \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                           \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                             \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                 \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                               \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                             \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                             \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                               \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                       \
    X(PFNGLSCISSORPROC, glScissor)                                                                     \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                           \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc)                                                             \
    X(PFNGLSTENCILOPPROC, glStencilOp)                                                                 \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                               \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                 \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                                             \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                               \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                             \
    X(PFNGLVIEWPORTPROC, glViewport)

// One pointer per entry in the list above, each named like its GL function, so a call reads
// gl.glClear(...). The pointers are null until load has run.
struct GLES3Functions {
#define TONARO_DECLARE(type, name) type name = nullptr;
    TONARO_GLES3_FUNCTIONS(TONARO_DECLARE)
#undef TONARO_DECLARE
    bool load() {
        // The lookup does not stop at the first missing name: the rest are still fetched, the
        // missing ones stay null, and one miss is enough to make the answer false.
        bool complete = true;
#define TONARO_LOAD(type, name)                                                                        \
    name = reinterpret_cast<type>(eglGetProcAddress(#name));                                           \
    complete = complete && name != nullptr;
        TONARO_GLES3_FUNCTIONS(TONARO_LOAD)
#undef TONARO_LOAD
        return complete;
    }
};

/** The context, its functions and the shader programs, shared by the device and everything it made. */
struct GLES3Shared {
    std::unique_ptr<GLContext> context;
    GLES3Functions gl;
    // Indexed by the integer value of PipelineKind. GLES3Device::create fills the slots in that
    // order and Executor::draw looks them up the same way, skipping the draw when a slot is 0.
    GLuint programs[kPipelineKindCount] = {};
    GLuint vertexArray = 0;
    std::string renderer;
    // Number of the current commit. GLES3Buffer compares it with the commit of its last upload to
    // decide whether its bytes must go to GL again.
    uint64_t commits = 0;

    // The body runs before the members are destroyed, so the context still exists while its
    // objects are deleted, and the scope object has put the former context back before this one
    // goes.
    ~GLES3Shared() {
        Current current(*this);
        for (GLuint program : programs) gl.glDeleteProgram(program);
        gl.glDeleteVertexArrays(1, &vertexArray);
    }

    /** Makes the context current for a scope and restores the one before. */
    struct Current {
        // The former context is read in the initializer list, before the body switches, so nested
        // scopes unwind in the right order.
        explicit Current(GLES3Shared& shared) : previous(GLContext::current()) { GLContext::makeCurrent(shared.context.get()); }
        ~Current() { GLContext::makeCurrent(previous); }
        GLContext* previous;
    };
};

namespace {

// CompileShader puts this block in front of both stages. Under std140 the four scalars fill bytes
// 0 to 15, halfExtent starts at 16, unused at 24, projection at 32 and modelView at 96, 160 bytes
// in all. The bytes in the buffer at index 2 must follow this layout, and a changed member moves
// those after it.
const char* const kUniforms = R"(
layout(std140) uniform MetalDrawUniforms {
    float alpha;
    float angleStep;
    float startAngle;
    int segmentCount;
    vec2 halfExtent;
    vec2 unused;
    mat4 projection;
    mat4 modelView;
};
)";

const char* const kVertexMain = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
out vec4 vColor;
void main() {
    gl_Position = projection * modelView * position;
    vColor = color;
}
)";

// Builds a disc as a fan of separate triangles from gl_VertexID alone, with position and color
// fixed for the instance. Corner 0 is the centre, corners 1 and 2 lie on the rim. Vertex 7 gives t
// = 2 and corner = 1, so its angle is startAngle + 2 * angleStep; vertex 8 gets 3 * angleStep,
// which is where the next triangle begins. Multiplying by p.w cancels the later division by w, so
// the radius stays constant on screen.
const char* const kCircleMain = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 color;
out vec4 vColor;
void main() {
    int t = gl_VertexID / 3;
    int corner = gl_VertexID - 3 * t;
    vec4 p = projection * modelView * position;
    if (corner != 0) {
        float phi = startAngle + float(t + corner - 1) * angleStep;
        p.xy += vec2(cos(phi) * halfExtent.x, sin(phi) * halfExtent.y) * p.w;
    }
    gl_Position = p;
    vColor = color;
}
)";

// Widens one line segment per instance into a quad of four vertices: 0 and 1 at the start, 2 and 3
// at the end, even ones on one side and odd ones on the other, in the order a triangle strip
// needs. The direction is divided by halfExtent first so that the normal is perpendicular on
// screen even when the two axes scale differently. With halfExtent (0.01, 0.02) and a line along x
// of 0.5, along is (50, 0), normal (0, 1) and offset (0, 0.02). A line of no length takes the
// normal (0, 1), since normalizing zero is undefined.
const char* const kThickLinesVertexMain = R"(
layout(location = 0) in vec2 start;
layout(location = 1) in float startDistance;
layout(location = 2) in vec2 end;
layout(location = 3) in float endDistance;
layout(location = 4) in vec4 color0;
layout(location = 5) in vec4 color1;
layout(location = 6) in vec4 color2;
layout(location = 7) in vec4 color3;
out vec4 vColor;
out float vDistance;
void main() {
    vec4 a = projection * modelView * vec4(start, 0.0, 1.0);
    vec4 b = projection * modelView * vec4(end, 0.0, 1.0);
    vec2 extent = max(halfExtent, vec2(1e-9));
    vec2 along = (b.xy - a.xy) / extent;
    vec2 normal = length(along) > 0.0 ? normalize(vec2(-along.y, along.x)) : vec2(0.0, 1.0);
    vec2 offset = normal * halfExtent;
    int v = gl_VertexID;
    vec4 p = v < 2 ? a : b;
    p.xy += ((v & 1) == 0 ? offset : -offset) * p.w;
    gl_Position = p;
    vColor = v == 0 ? color0 : v == 1 ? color1 : v == 2 ? color2 : color3;
    vDistance = v < 2 ? startDistance : endDistance;
}
)";

// The uniform alpha travels to the fragment stage as a varying, where it scales the alpha of the
// texel and leaves its color alone.
const char* const kTextureVertexMain = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 coordinate;
out vec2 vCoordinate;
out float vAlpha;
void main() {
    gl_Position = projection * modelView * position;
    vCoordinate = coordinate;
    vAlpha = alpha;
}
)";

const char* const kFragmentMain = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kThickLinesFragmentMain = R"(
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kTextureFragmentMain = R"(
uniform sampler2D textureImage;
in vec2 vCoordinate;
in float vAlpha;
out vec4 fragColor;
void main() {
    vec4 c = texture(textureImage, vCoordinate);
    fragColor = vec4(c.rgb, c.a * vAlpha);
}
)";

// The color written here has no effect, because setBlendAndStencil turns the color mask off for
// the Stencil kind; the draw counts for the stencil values it leaves.
const char* const kStencilFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

GLuint CompileShader(GLES3Functions& gl, GLenum type, const char* body) {
    // The version directive has to be the very first text of an ES 3 shader. The precision lines
    // give both stages the same precision for the shared uniform block, which must match between
    // stages for the program to link, and ES 3 fragment shaders have no default precision for
    // floats.
    const std::string source = std::string("#version 300 es\nprecision highp float;\nprecision highp int;\n") +
                               kUniforms + body;
    GLuint shader = gl.glCreateShader(type);
    const char* text = source.c_str();
    gl.glShaderSource(shader, 1, &text, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // A failure is printed with up to 1023 characters of the driver's log and answered as 0, which
    // is never a valid shader name, so LinkProgram can test for it.
    if (!ok) {
        char log[1024] = {};
        gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: shader does not compile: %s\n", log);
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Compiles both stages, links them and fixes the binding points that the draw code relies on.
// Answers 0 on failure. It leaves the new program in use, so the caller must not count on the
// program that was current before.
GLuint LinkProgram(GLES3Functions& gl, const char* vertex, const char* fragment) {
    GLuint vs = CompileShader(gl, GL_VERTEX_SHADER, vertex), fs = CompileShader(gl, GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return 0;
    GLuint program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program that holds it is
    // deleted, so nobody has to keep the two names.
    gl.glDeleteShader(vs);
    gl.glDeleteShader(fs);
    GLint ok = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "gpu: program does not link: %s\n", log);
        gl.glDeleteProgram(program);
        return 0;
    }
    // ES 3.0 shaders cannot name a binding for a uniform block in their source, so it is tied to
    // point 0 here, the point to which Executor::draw binds the uniform buffer.
    GLuint block = gl.glGetUniformBlockIndex(program, "MetalDrawUniforms");
    if (block != GL_INVALID_INDEX) gl.glUniformBlockBinding(program, block, 0);
    // glUniform1i acts on the program in use, hence this call first. The sampler gets texture unit
    // 0, matching GL_TEXTURE0 in Executor::draw; programs without the sampler answer -1 and are
    // left as they are.
    gl.glUseProgram(program);
    GLint sampler = gl.glGetUniformLocation(program, "textureImage");
    if (sampler >= 0) gl.glUniform1i(sampler, 0);
    return program;
}

struct ProgramSource {
    const char* vertex;
    const char* fragment;
};

// Picks the shader pair for a kind. An Xor kind shares its sources with the plain kind, since the
// two differ in blending alone, but create still links a program for each.
ProgramSource SourceOf(PipelineKind kind) {
    switch (kind) {
    case PipelineKind::Stencil: return {kVertexMain, kStencilFragment};
    case PipelineKind::Vertexes:
    case PipelineKind::VertexesXor: return {kVertexMain, kFragmentMain};
    case PipelineKind::ThickLines:
    case PipelineKind::ThickLinesXor: return {kThickLinesVertexMain, kThickLinesFragmentMain};
    case PipelineKind::PointSeries: return {kCircleMain, kFragmentMain};
    case PipelineKind::Texture: return {kTextureVertexMain, kTextureFragmentMain};
    }
    // Reached for a value outside the enumeration, which then draws like Vertexes.
    return {kVertexMain, kFragmentMain};
}

GLenum ModeOf(Primitive primitive) {
    switch (primitive) {
    case Primitive::Point: return GL_POINTS;
    case Primitive::Line: return GL_LINES;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::Triangle: return GL_TRIANGLES;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// Keeps the bytes in CPU memory, where the caller writes them through contents(), and copies them
// to a GL buffer when a draw first needs them in a commit. Writes made up to the commit therefore
// count, and the draws of one commit see the same bytes.
class GLES3Buffer final : public Buffer {
public:
    GLES3Buffer(std::shared_ptr<GLES3Shared> shared, std::size_t length) : shared_(std::move(shared)), bytes_(length) {}
    ~GLES3Buffer() override {
        // A buffer that no draw has used has no GL name, so it goes without a context switch.
        if (!name_) return;
        GLES3Shared::Current current(*shared_);
        shared_->gl.glDeleteBuffers(1, &name_);
    }
    std::size_t length() const override { return bytes_.size(); }
    void* contents() override { return bytes_.data(); }
    void setPurgeableEmpty() override {}
    /** Its GL buffer holding the CPU bytes as they stand in this commit. Context current. */
    GLuint bound(GLenum target) {
        auto& gl = shared_->gl;
        if (!name_) gl.glGenBuffers(1, &name_);
        gl.glBindBuffer(target, name_);
        // At most one upload per commit, however many draws, rectangles or targets use the buffer.
        // The whole store is specified anew, so the size given to GL is always the current one and
        // a changed offset needs no upload.
        if (uploaded_ != shared_->commits) {
            gl.glBufferData(target, GLsizeiptr(bytes_.size()), bytes_.data(), GL_STREAM_DRAW);
            uploaded_ = shared_->commits;
        }
        return name_;
    }

private:
    std::shared_ptr<GLES3Shared> shared_;
    std::vector<uint8_t> bytes_;
    GLuint name_ = 0;
    // The largest 64-bit value cannot equal a commit count in practice, so the first use uploads.
    uint64_t uploaded_ = ~uint64_t(0);
};

// Copies the image into a GL texture at construction, so later changes to the image do not show.
// Both sizes must be positive; GLES3Device::newTexture refuses others.
class GLES3Texture final : public Texture {
public:
    GLES3Texture(std::shared_ptr<GLES3Shared> shared, const Image& image, bool originBottomLeft)
        : shared_(std::move(shared)), width_(image.width), height_(image.height) {
        GLES3Shared::Current current(*shared_);
        auto& gl = shared_->gl;
        // The rows are gathered tightly packed at 4 bytes a pixel in the order GL wants. For a
        // bottom-left origin and a height of 3, y = 0 takes image row 2, y = 1 row 1 and y = 2 row
        // 0.
        std::vector<uint8_t> rows(image.pixels.size());
        const std::size_t rowBytes = std::size_t(width_) * 4;
        // GL's first row is t = 0; with the bottom-left origin that is the image's bottom row.
        for (int y = 0; y < height_; ++y)
            std::memcpy(&rows[std::size_t(y) * rowBytes], image.at(0, originBottomLeft ? height_ - 1 - y : y), rowBytes);
        gl.glGenTextures(1, &name_);
        gl.glBindTexture(GL_TEXTURE_2D, name_);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        // Filters are not set here. They belong to the sampler of a draw, and Executor::draw sets
        // them before the texture is sampled; GL's default minifying filter asks for mipmaps,
        // which this texture does not have.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    ~GLES3Texture() override {
        GLES3Shared::Current current(*shared_);
        shared_->gl.glDeleteTextures(1, &name_);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    void setPurgeableEmpty() override {}
    GLuint name() const { return name_; }

private:
    std::shared_ptr<GLES3Shared> shared_;
    int width_, height_;
    GLuint name_ = 0;
};

/** One noted command: the state it sets or the draw it makes. */
struct Command {
    enum Kind { Pipeline, Stencil, StencilReference, Scissor, Cull, VertexBuffer, FragmentTexture, Sampler, Draw, DrawIndexed } kind;
    // The state, buffer or texture of the command, not owned. The type behind it follows from kind
    // alone, so a new kind needs the matching cast in Executor.
    const void* object = nullptr;
    ScissorRect scissor{};
    // The stencil reference or the cull mode, depending on kind.
    uint32_t value = 0;
    int index = 0;
    // The offset counts bytes, for a vertex buffer as well as for the indices of an indexed draw,
    // while start and count are in vertices or indices.
    std::size_t offset = 0, start = 0, count = 0, instances = 1;
    Primitive primitive = Primitive::Triangle;
};

} // namespace

// The framebuffers of a view and the CPU picture made from them. Passes draw into the four-sample
// framebuffer, whose color stays between frames so that a pass can redraw a small part; present
// resolves into the single-sample one, because GL cannot read pixels from a multisampled
// framebuffer.
struct GLES3View::Targets {
    std::shared_ptr<GLES3Shared> shared;
    GLuint multisampleFramebuffer = 0, colorSamples = 0, stencilSamples = 0;
    GLuint resolveFramebuffer = 0, resolveColor = 0;
    int width = 0, height = 0;
    /** The picture presented so far, kept between frames. */
    Image presented;
    // Bounds of the rectangles presented since takePresentedDamage last emptied it, so a reader
    // that skips frames still learns of their changes.
    ScissorRect damageSinceTaken{};
    uint64_t presents = 0;
    std::vector<uint8_t> readBack;

    // Replaces the targets with ones of the given size in pixels. The context must be current, and
    // the former contents are lost. The kept picture is not touched here; present notices the new
    // size and starts it afresh.
    void make(int w, int h) {
        auto& gl = shared->gl;
        release();
        width = w, height = h;
        gl.glGenRenderbuffers(1, &colorSamples);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, colorSamples);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, w, h);
        gl.glGenRenderbuffers(1, &stencilSamples);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, stencilSamples);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_STENCIL_INDEX8, w, h);
        gl.glGenFramebuffers(1, &multisampleFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorSamples);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilSamples);
        // glClear obeys the scissor, and the last pass leaves the test enabled with its own
        // rectangle, so it is turned off to cover the new targets.
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glClearColor(0, 0, 0, 0);
        gl.glClearStencil(0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        gl.glGenRenderbuffers(1, &resolveColor);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        // Zero samples means an ordinary single-sample renderbuffer. It shares the GL_RGBA8 format
        // with the multisampled color, which a resolving blit requires.
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, w, h);
        gl.glGenFramebuffers(1, &resolveFramebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    }
    void release() {
        // The multisample framebuffer's name stands for the whole set: make creates the objects
        // together, so 0 means there is nothing to free. It is zeroed below, so a second release
        // does nothing. The context must be current.
        if (!multisampleFramebuffer) return;
        auto& gl = shared->gl;
        gl.glDeleteFramebuffers(1, &multisampleFramebuffer);
        gl.glDeleteFramebuffers(1, &resolveFramebuffer);
        GLuint renderbuffers[3] = {colorSamples, stencilSamples, resolveColor};
        gl.glDeleteRenderbuffers(3, renderbuffers);
        multisampleFramebuffer = resolveFramebuffer = 0;
    }
    /** A damaged rectangle cut to the drawable. */
    ScissorRect cut(const ScissorRect& d) const {
        // Both edges are clamped before the size is taken, so a part that sticks out is lost
        // instead of shifted. With a drawable 100 wide, x = -10 and width = 30 give x0 = 0 and x1
        // = 20, a width of 20; a rectangle wholly outside gets a size of 0.
        const int x0 = std::clamp(d.x, 0, width), y0 = std::clamp(d.y, 0, height);
        const int x1 = std::clamp(d.x + d.width, 0, width), y1 = std::clamp(d.y + d.height, 0, height);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    /** The pass's damaged rectangles cut to the drawable, into `out`; the whole drawable when it
        names none or clears. Answers their count. */
    int damageOf(const RenderPassDescriptor& pass, ScissorRect (&out)[RenderPassDescriptor::kDamageRects]) const {
        int n = 0;
        // The test looks at the size before cutting. A rectangle that lies outside the drawable is
        // still counted, with an empty result, and so does not turn the pass into a full redraw.
        for (const ScissorRect& d : pass.damage)
            if (d.width > 0 && d.height > 0) out[n++] = cut(d);
        // A clear has to reach the whole drawable, and since clears are cut to the rectangle being
        // run, one full rectangle takes the place of the named ones.
        if (n == 0 || pass.colorLoadAction == LoadAction::Clear) {
            out[0] = {0, 0, width, height};
            return 1;
        }
        return n;
    }
    /** Resolves the samples of the damaged rectangles and reads them back into the kept
        picture (rows top first); the rest of the picture stands. */
    void present(const ScissorRect* damage, int count) {
        const ScissorRect whole{0, 0, width, height};
        // On the first present or after a size change the new picture holds no earlier frame that
        // the untouched parts could keep, so the given rectangles give way to the whole drawable.
        if (presented.width != width || presented.height != height) {
            presented = Image(width, height);
            presented.premultiplied = false;
            damage = &whole, count = 1;
        }
        ++presents;
        for (int i = 0; i < count; ++i) {
            damageSinceTaken = Bounds(damageSinceTaken, damage[i]);
            resolveAndRead(damage[i]);
        }
    }
    // Moves one rectangle from the samples to the kept picture. It must already be cut to the
    // drawable, since its position is used directly to address the picture; empty ones are
    // skipped.
    void resolveAndRead(const ScissorRect& damage) {
        if (damage.width <= 0 || damage.height <= 0) return;
        auto& gl = shared->gl;
        // GL's rows count from the bottom.
        const int x0 = damage.x, y0 = height - (damage.y + damage.height), x1 = x0 + damage.width, y1 = y0 + damage.height;
        // A blit obeys the scissor of the last draw, which could cut away part of the rectangle.
        gl.glDisable(GL_SCISSOR_TEST);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampleFramebuffer);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
        // Source and target rectangles are the same because ES 3 allows a multisample resolve
        // neither to move nor to scale.
        gl.glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The samples were the read source for the blit; from here on the reads must come from the
        // resolved pixels.
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer);
        const std::size_t rowBytes = std::size_t(damage.width) * 4;
        // Kept as a member so that its memory is used again from one rectangle and frame to the
        // next.
        readBack.resize(rowBytes * std::size_t(damage.height));
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(x0, y0, damage.width, damage.height, GL_RGBA, GL_UNSIGNED_BYTE, readBack.data());
        // GL delivers the bottom row first, so rows are stored from the bottom of the rectangle
        // upward. In a drawable 100 high, damage at y = 10 with height 20 reads GL rows 70 to 89;
        // row 0 lands in picture row 29 and row 19 in picture row 10.
        for (int row = 0; row < damage.height; ++row)
            std::memcpy(presented.at(damage.x, damage.y + damage.height - 1 - row), &readBack[std::size_t(row) * rowBytes],
                        rowBytes);
    }
};

namespace {

// Makes no GL calls: each setter appends a Command, so encoding needs neither the context nor the
// driver lock. The order of the list is the order of the calls, and Executor relies on it, since
// state applies to the draws after it.
class GLES3Encoder final : public RenderCommandEncoder {
public:
    void setRenderPipelineState(PipelineState* state) override { add({Command::Pipeline, state}); }
    void setDepthStencilState(DepthStencilState* state) override { add({Command::Stencil, state}); }
    void setStencilReferenceValue(uint32_t value) override {
        Command c{Command::StencilReference};
        c.value = value;
        add(c);
    }
    void setScissorRect(const ScissorRect& rect) override {
        Command c{Command::Scissor};
        c.scissor = rect;
        add(c);
    }
    void setCullMode(CullMode mode) override {
        Command c{Command::Cull};
        c.value = uint32_t(mode);
        add(c);
    }
    void setVertexBuffer(Buffer* buffer, std::size_t offset, int index) override {
        Command c{Command::VertexBuffer, buffer};
        c.offset = offset;
        c.index = index;
        add(c);
    }
    void setFragmentTexture(Texture* texture, int index) override {
        Command c{Command::FragmentTexture, texture};
        c.index = index;
        add(c);
    }
    void setFragmentSamplerState(SamplerState* sampler, int index) override {
        Command c{Command::Sampler, sampler};
        c.index = index;
        add(c);
    }
    void drawPrimitives(Primitive primitive, std::size_t start, std::size_t count, std::size_t instances) override {
        Command c{Command::Draw};
        c.primitive = primitive, c.start = start, c.count = count, c.instances = instances;
        add(c);
    }
    void drawIndexedPrimitives(Primitive primitive, std::size_t indexCount, Buffer* indices, std::size_t indexOffset,
                               std::size_t instances) override {
        Command c{Command::DrawIndexed, indices};
        c.primitive = primitive, c.count = indexCount, c.offset = indexOffset, c.instances = instances;
        add(c);
    }
    void endEncoding() override { ended = true; }

    void add(const Command& command) {
        // Calls after endEncoding are dropped without notice until the command buffer hands the
        // encoder out again.
        if (!ended) commands.push_back(command);
    }

    RenderPassDescriptor pass;
    std::vector<Command> commands;
    bool ended = false;
};

/** Runs one encoder's commands on the current context. */
class Executor {
public:
    Executor(GLES3Shared& shared, GLES3View::Targets& targets) : shared_(shared), gl_(shared.gl), targets_(targets) {}

    /** Runs the commands once cut to each damaged rectangle of the pass; answers them. */
    int run(const GLES3Encoder& encoder, ScissorRect (&damage)[RenderPassDescriptor::kDamageRects]) {
        // The command list is replayed in full for each rectangle, so three damaged rectangles
        // mean three times the draw calls, with the scissor limiting the pixels touched.
        const int n = targets_.damageOf(encoder.pass, damage);
        for (int i = 0; i < n; ++i) run(encoder, damage[i]);
        return n;
    }

private:
    void run(const GLES3Encoder& encoder, const ScissorRect& damage) {
        // Every rectangle starts from the pass's state.
        pipeline_ = nullptr, stencil_ = nullptr, reference_ = 0, texture_ = nullptr, sampler_ = nullptr;
        // Buffers and offsets are forgotten as well, or the first draws of the second rectangle
        // would use what the end of the first had set.
        std::fill(std::begin(buffers_), std::end(buffers_), nullptr);
        std::fill(std::begin(offsets_), std::end(offsets_), 0);
        damage_ = damage;
        gl_.glBindFramebuffer(GL_FRAMEBUFFER, targets_.multisampleFramebuffer);
        gl_.glViewport(0, 0, targets_.width, targets_.height);
        gl_.glEnable(GL_SCISSOR_TEST);
        // An encoder that never sets a scissor is held to the damage by this one. It also comes
        // before the clear, so the pixels around the rectangle keep the last frame.
        setScissor(damage_);
        gl_.glClearStencil(0);
        // The stencil starts from 0 in each rectangle. Color is cleared for LoadAction::Clear
        // alone; with other load actions the earlier pixels stay and are drawn over.
        gl_.glClear(encoder.pass.colorLoadAction == LoadAction::Clear ? GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT
                                                                      : GL_STENCIL_BUFFER_BIT);
        gl_.glEnable(GL_STENCIL_TEST);
        gl_.glDisable(GL_CULL_FACE);
        // The single vertex array holds the attribute setup and the index buffer binding, so it
        // has to be bound before the draws set either.
        gl_.glBindVertexArray(shared_.vertexArray);
        for (const Command& c : encoder.commands) apply(c);
        gl_.glBindVertexArray(0);
    }

    /** A scissor in top-left pixels, cut to the damage. */
    void setScissor(const ScissorRect& r) {
        // Intersects the request with the damage and flips it to GL's bottom-left origin. With
        // targets 600 high and full damage, y = 10 and height 20 give y1 = 30 and a GL y of 570.
        // Without overlap y1 can be less than y0; taking the larger one and a size of at least 0
        // then yields an empty scissor, not a negative one, which GL would reject.
        const int x0 = std::max(r.x, damage_.x), y0 = std::max(r.y, damage_.y);
        const int x1 = std::min(r.x + std::max(0, r.width), damage_.x + damage_.width);
        const int y1 = std::min(r.y + std::max(0, r.height), damage_.y + damage_.height);
        gl_.glScissor(x0, targets_.height - std::max(y0, y1), std::max(0, x1 - x0), std::max(0, y1 - y0));
    }

    // State commands merely change the members below, apart from the scissor, which goes to GL at
    // once. The rest reaches GL in draw, so state that no draw uses costs no GL call.
    void apply(const Command& c) {
        switch (c.kind) {
        case Command::Pipeline: pipeline_ = static_cast<const PipelineState*>(c.object); break;
        case Command::Stencil: stencil_ = static_cast<const DepthStencilState*>(c.object); break;
        case Command::StencilReference: reference_ = c.value; break;
        case Command::Scissor: setScissor(c.scissor); break;
        case Command::Cull: break; // culling stays off: every draw shows both faces
        case Command::VertexBuffer:
            // Slot 0 holds positions or line ends, slot 1 colors or texture coordinates and slot 2
            // the uniforms. Other indexes are ignored, which keeps the writes inside the arrays.
            if (c.index >= 0 && c.index < 3) {
                buffers_[c.index] = const_cast<GLES3Buffer*>(static_cast<const GLES3Buffer*>(c.object));
                offsets_[c.index] = c.offset;
            }
            break;
        case Command::FragmentTexture:
            if (c.index == 0) texture_ = static_cast<const GLES3Texture*>(c.object);
            break;
        case Command::Sampler:
            if (c.index == 0) sampler_ = static_cast<const SamplerState*>(c.object);
            break;
        case Command::Draw:
        case Command::DrawIndexed: draw(c); break;
        }
    }

    // Feeds a shader input with floats from a buffer slot. The slot must not be null, which
    // bindAttributes checks first. The offset set for the slot is added to the field's offset in
    // the record. A divisor of 0 steps per vertex, 1 per instance.
    void attribute(GLuint location, int buffer, GLint size, GLsizei stride, std::size_t offset, GLuint divisor) {
        // glVertexAttribPointer remembers the buffer bound at that moment, so binding has to come
        // first; it also brings the bytes up to date.
        buffers_[buffer]->bound(GL_ARRAY_BUFFER);
        gl_.glEnableVertexAttribArray(location);
        gl_.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsets_[buffer] + offset));
        gl_.glVertexAttribDivisor(location, divisor);
    }

    // Connects the buffer slots to the inputs of the kind's vertex shader; the locations and sizes
    // must match the layout lines there. Answers false when a needed buffer is missing, and draw
    // then skips the command.
    bool bindAttributes(PipelineKind kind) {
        // ThickLines uses locations 0 to 7 and other kinds fewer, so all eight are switched off
        // lest an array from an earlier draw stay enabled with a buffer too short for this one.
        for (GLuint i = 0; i < 8; ++i) gl_.glDisableVertexAttribArray(i);
        if (!buffers_[0] || !buffers_[2]) return false;
        switch (kind) {
        case PipelineKind::ThickLines:
        case PipelineKind::ThickLinesXor:
            if (!buffers_[1]) return false;
            // A line takes 32 bytes: start at 0, its distance at 8, end at 16, its distance at 24,
            // with 4 unread bytes after each distance. As the divisor is 1, the four vertices of
            // an instance see the same line and choose their corner by gl_VertexID.
            attribute(0, 0, 2, 32, 0, 1);
            attribute(1, 0, 1, 32, 8, 1);
            attribute(2, 0, 2, 32, 16, 1);
            attribute(3, 0, 1, 32, 24, 1);
            // Four colors of 16 bytes make a record of 64 per line; k = 2 reads location 6 at byte
            // 32.
            for (GLuint k = 0; k < 4; ++k) attribute(4 + k, 1, 4, 64, 16 * k, 1);
            break;
        case PipelineKind::PointSeries:
            if (!buffers_[1]) return false;
            // One position and one color per disc, while the vertices of the disc come from
            // gl_VertexID in the shader.
            attribute(0, 0, 4, 16, 0, 1);
            attribute(1, 1, 4, 16, 0, 1);
            break;
        case PipelineKind::Texture:
            if (!buffers_[1]) return false;
            attribute(0, 0, 4, 16, 0, 0);
            attribute(1, 1, 2, 8, 0, 0);
            break;
        case PipelineKind::Stencil:
        case PipelineKind::Vertexes:
        case PipelineKind::VertexesXor:
            attribute(0, 0, 4, 16, 0, 0);
            // Colors are optional here. Without them location 1 stays off and the shader reads
            // GL's constant attribute value, which does not matter to a Stencil draw.
            if (buffers_[1]) attribute(1, 1, 4, 16, 0, 0);
            break;
        }
        return true;
    }

    void setBlendAndStencil(PipelineKind kind) {
        // A Stencil draw must leave the picture unchanged, so its color and alpha writes are
        // masked; the next draw of another kind turns them on again.
        gl_.glColorMask(kind != PipelineKind::Stencil, kind != PipelineKind::Stencil, kind != PipelineKind::Stencil,
                        kind != PipelineKind::Stencil);
        gl_.glEnable(GL_BLEND);
        // The Xor kinds compute source * (1 - destination) for color, so white inverts what is
        // there: 0.25 becomes 0.75, and a second white draw brings it back. The others mix by
        // source alpha. Alpha accumulates alike in both cases: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5
        // = 0.75.
        if (kind == PipelineKind::VertexesXor || kind == PipelineKind::ThickLinesXor)
            gl_.glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ZERO, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            gl_.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // StencilKind::Draw writes the reference wherever it draws. Otherwise, also with no state
        // set, a pixel passes where the reference is at most the stored value: 1 passes where a
        // shape wrote 1 or more, and 0 passes everywhere.
        if (stencil_ && stencil_->kind() == StencilKind::Draw) {
            gl_.glStencilFunc(GL_ALWAYS, GLint(reference_), 0xFF);
            gl_.glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        } else {
            gl_.glStencilFunc(GL_LEQUAL, GLint(reference_), 0xFF);
            gl_.glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
    }

    // Turns the noted state into GL state and draws. Without a pipeline, a program, the needed
    // buffers or, for the Texture kind, a texture, the command is skipped silently and the
    // following ones still run.
    void draw(const Command& c) {
        if (!pipeline_ || c.count == 0 || c.instances == 0) return;
        const PipelineKind kind = pipeline_->kind();
        const GLuint program = shared_.programs[int(kind)];
        if (!program || !bindAttributes(kind)) return;
        gl_.glUseProgram(program);
        GLES3Buffer* uniforms = buffers_[2];
        gl_.glBindBufferBase(GL_UNIFORM_BUFFER, 0, uniforms->bound(GL_UNIFORM_BUFFER));
        if (kind == PipelineKind::Texture) {
            if (!texture_) return;
            gl_.glActiveTexture(GL_TEXTURE0);
            gl_.glBindTexture(GL_TEXTURE_2D, texture_->name());
            // The filter is stored in the GL texture, not in a sampler object, so it is set again
            // for each draw; one texture can then be drawn with different samplers. No sampler
            // means nearest.
            const GLint filter = sampler_ && sampler_->filter() == Filter::Linear ? GL_LINEAR : GL_NEAREST;
            gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl_.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        }
        setBlendAndStencil(kind);
        const GLenum mode = ModeOf(c.primitive);
        if (c.kind == Command::Draw) {
            // A plain draw takes this path too, with one instance.
            gl_.glDrawArraysInstanced(mode, GLint(c.start), GLsizei(c.count), GLsizei(c.instances));
            return;
        }
        auto* indices = const_cast<GLES3Buffer*>(static_cast<const GLES3Buffer*>(c.object));
        if (!indices) return;
        // The index buffer binding is part of the bound vertex array. The indices are 16-bit, and
        // the offset is passed to GL in the guise of a pointer.
        indices->bound(GL_ELEMENT_ARRAY_BUFFER);
        gl_.glDrawElementsInstanced(mode, GLsizei(c.count), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(c.offset),
                                    GLsizei(c.instances));
    }

    GLES3Shared& shared_;
    GLES3Functions& gl_;
    GLES3View::Targets& targets_;
    ScissorRect damage_{};
    const PipelineState* pipeline_ = nullptr;
    const DepthStencilState* stencil_ = nullptr;
    uint32_t reference_ = 0;
    GLES3Buffer* buffers_[3] = {};
    std::size_t offsets_[3] = {};
    const GLES3Texture* texture_ = nullptr;
    const SamplerState* sampler_ = nullptr;
};

/** Its encoders and handlers are kept when the queue hands it out again, so a steady frame
    allocates nothing. */
class GLES3CommandBuffer final : public CommandBuffer {
public:
    explicit GLES3CommandBuffer(std::shared_ptr<GLES3Shared> shared) : shared_(std::move(shared)) {}
    RenderCommandEncoder* renderCommandEncoder(const RenderPassDescriptor& pass) override {
        // The first used_ encoders belong to this frame and the rest wait for use. They are held
        // by pointer, so growing the vector does not move an encoder the caller still writes to,
        // and clearing the commands keeps their memory.
        if (used_ == encoders_.size()) encoders_.push_back(std::make_unique<GLES3Encoder>());
        GLES3Encoder& encoder = *encoders_[used_++];
        encoder.pass = pass;
        encoder.commands.clear();
        encoder.ended = false;
        return &encoder;
    }
    void presentDrawable() override { present_ = true; }
    void addCompletedHandler(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }
    /** Drops what a frame that was never committed noted. */
    void reset() {
        used_ = 0;
        present_ = false;
        handlers_.clear();
    }
    // Runs the noted work to its end before it returns, then calls the handlers. The inner scope
    // gives back the former context first and the driver lock second.
    void commit() override {
        {
            const std::unique_lock<std::mutex> drawing = lockDriver();
            GLES3Shared::Current current(*shared_);
            // Counted before the encoders run, so that buffers uploaded in the last commit are
            // uploaded again with their present bytes.
            ++shared_->commits;
            GLES3View* presented = nullptr;
            ScissorRect damage[RenderPassDescriptor::kDamageRects];
            int damaged = 0;
            for (std::size_t i = 0; i < used_; ++i) {
                // An encoder whose pass has no view of this kind is passed over without drawing.
                auto* view = dynamic_cast<GLES3View*>(encoders_[i]->pass.view);
                if (!view) continue;
                damaged = Executor(*shared_, view->targets()).run(*encoders_[i], damage);
                presented = view;
            }
            // One view is presented per commit, that of the last encoder that ran, with that
            // encoder's rectangles.
            if (present_ && presented) presented->targets().present(damage, damaged);
            // Waits until GL has carried out the commands, so a completed handler may take the
            // work as done.
            shared_->gl.glFinish();
        }
        used_ = 0;
        present_ = false;
        // Handlers run after the lock is released. The mutex is not recursive, so a handler that
        // needs the driver lock would otherwise wait forever.
        for (auto& handler : handlers_) handler();
        handlers_.clear();
    }

private:
    static std::unique_lock<std::mutex> lockDriver() {
        // This object lives for the wait alone: it is destroyed when the function returns, while
        // the lock passes to the caller.
        const MainThreadBlocking blocking("the GL driver lock");
        return std::unique_lock<std::mutex>(GLContext::driverLock());
    }

    std::shared_ptr<GLES3Shared> shared_;
    std::vector<std::unique_ptr<GLES3Encoder>> encoders_;
    std::size_t used_ = 0;
    std::vector<std::function<void()>> handlers_;
    bool present_ = false;
};

class GLES3CommandQueue final : public CommandQueue {
public:
    explicit GLES3CommandQueue(std::shared_ptr<GLES3Shared> shared) : shared_(std::move(shared)) {}
    /** The last buffer again once nobody else holds it. */
    std::shared_ptr<CommandBuffer> commandBuffer() override {
        // A use count above 1 means that someone else still holds the buffer and may be filling
        // it, so it is left to them and a new one becomes the spare.
        if (!spare_ || spare_.use_count() > 1) spare_ = std::make_shared<GLES3CommandBuffer>(shared_);
        spare_->reset();
        return spare_;
    }

private:
    std::shared_ptr<GLES3Shared> shared_;
    std::shared_ptr<GLES3CommandBuffer> spare_;
};

} // namespace

// Builds the context, loads the functions and links a program for each kind, answering null if a
// step fails. Shader errors thus show here and not at the first draw. The caller's context is put
// back on each path.
std::shared_ptr<GLES3Device> GLES3Device::create() {
    auto shared = std::make_shared<GLES3Shared>();
    GLContext* previous = GLContext::current();
    shared->context = GLContext::createOffscreen(GLContext::Api::ES3);
    if (!shared->context || !GLContext::makeCurrent(shared->context.get())) {
        GLContext::makeCurrent(previous);
        return nullptr;
    }
    bool ready = shared->gl.load();
    // Stops at the first kind that fails, and does not start when a function is missing, because
    // linking calls through those pointers.
    for (int kind = 0; ready && kind < kPipelineKindCount; ++kind) {
        const ProgramSource source = SourceOf(PipelineKind(kind));
        shared->programs[kind] = LinkProgram(shared->gl, source.vertex, source.fragment);
        ready = shared->programs[kind] != 0;
    }
    if (ready) {
        shared->gl.glGenVertexArrays(1, &shared->vertexArray);
        const auto* renderer = shared->gl.glGetString(GL_RENDERER);
        shared->renderer = renderer ? reinterpret_cast<const char*>(renderer) : "OpenGL ES 3.0";
    }
    GLContext::makeCurrent(previous);
    if (!ready) return nullptr;
    return std::shared_ptr<GLES3Device>(new GLES3Device(std::move(shared)));
}

GLES3Device::~GLES3Device() = default;

std::string GLES3Device::name() const { return shared_->renderer; }

std::shared_ptr<Buffer> GLES3Device::newBuffer(std::size_t length) { return std::make_shared<GLES3Buffer>(shared_, length); }

std::shared_ptr<Texture> GLES3Device::newTexture(const Image& image, bool originBottomLeft) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    return std::make_shared<GLES3Texture>(shared_, image, originBottomLeft);
}

std::unique_ptr<CommandQueue> GLES3Device::newCommandQueue() { return std::make_unique<GLES3CommandQueue>(shared_); }

// The state merely carries its kind. The program was linked in create, so making one needs no GL
// call.
std::shared_ptr<PipelineState> GLES3Device::newRenderPipelineState(PipelineKind kind) {
    return std::make_shared<PipelineState>(kind);
}

std::shared_ptr<DepthStencilState> GLES3Device::newDepthStencilState(StencilKind kind) {
    return std::make_shared<DepthStencilState>(kind);
}

std::shared_ptr<SamplerState> GLES3Device::newSamplerState(Filter filter) { return std::make_shared<SamplerState>(filter); }

GLES3View::GLES3View(GLES3Device& device, double widthPoints, double heightPoints, double scale)
    : width_(widthPoints), height_(heightPoints), scale_(scale), targets_(std::make_unique<Targets>()) {
    this->device = &device;
    // The targets hold the shared object themselves, so the view can free its GL objects even
    // after the device is gone. This has to precede make, which calls GL through it.
    targets_->shared = device.shared();
    GLES3Shared::Current current(*targets_->shared);
    targets_->make(drawableWidth(), drawableHeight());
}

GLES3View::~GLES3View() {
    GLES3Shared::Current current(*targets_->shared);
    targets_->release();
}

bool GLES3View::currentRenderPassDescriptor(RenderPassDescriptor& pass) {
    // DontCare does not lose pixels here: run clears color for Clear alone, so the last frame
    // stays under the damaged parts.
    pass = {true, LoadAction::DontCare, drawableWidth(), drawableHeight(), this};
    return true;
}

void GLES3View::setBounds(double widthPoints, double heightPoints) {
    width_ = widthPoints, height_ = heightPoints;
    // A change in points that leaves the pixel size as it was keeps the targets and the picture in
    // them; rebuilding would throw both away and force a full redraw.
    if (drawableWidth() == targets_->width && drawableHeight() == targets_->height) return;
    GLES3Shared::Current current(*targets_->shared);
    targets_->make(drawableWidth(), drawableHeight());
}

// Answers a copy that later presents do not alter, or an empty image before the first present.
Image GLES3View::lastPresentedFrame() const { return targets_->presents ? targets_->presented : Image(); }

// Refers to the kept picture itself, which the next present changes in place.
const Image& GLES3View::presentedFrame() const { return targets_->presented; }

// Answers the bounds and empties them in one step, so a rectangle is reported once.
ScissorRect GLES3View::takePresentedDamage() { return std::exchange(targets_->damageSinceTaken, ScissorRect{}); }

uint64_t GLES3View::presentCount() const { return targets_->presents; }

} // namespace platform::gpu
