/*
 * Draws quads through OpenGL into an offscreen texture and shows that texture in an SDL window,
 * scaled with its aspect kept. open() has to succeed before any drawing: it makes the context,
 * judges whether it is worth using, then builds the target, the shader programs and the buffers.
 * The target, vertex ring, index buffer, program and texture stay bound from one call to the next,
 * and code that binds something else for a moment puts them back, partly from members that
 * remember them. Presenting switches to the window's own framebuffer, scales the frame into it,
 * swaps and returns to the target.
 */
#include "platform/sdl/gl_quad_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sdl_frame_pacing.h"
#include "platform/sdl/sdl_game_window.h"
#include "platform/sdl/sdl_window_fit.h"
#include "platform/sdl/x11_error_trap.h"
#include "platform/sharp_scaling.h"
#include "platform/software_rasteriser.h"

namespace bm::platform {

namespace {

// These locations are fixed before each program is linked, so one set of vertex pointers serves
// all the programs.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColourAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

// The quads' coordinates put pixel centres on whole numbers; GL puts them half-way between.
constexpr const char* kVertexShader = R"(#version 120
uniform vec2 targetSize;
attribute vec2 position;
attribute vec4 colour;
attribute vec2 texCoord;
varying vec4 shade;
varying vec2 coord;
void main() {
    vec2 pixel = position + vec2(0.5);
    gl_Position = vec4(2.0 * pixel.x / targetSize.x - 1.0, 1.0 - 2.0 * pixel.y / targetSize.y, 0.0, 1.0);
    shade = vec4(colour.zyx, 1.0);
    coord = texCoord;
}
)";

// Colours arrive as 0x00RRGGBB: bytes blue, green, red in memory, swizzled back above.
constexpr const char* kKeyedTileShader = R"(#version 120
uniform sampler2D tile;
varying vec2 coord;
void main() {
    vec4 texel = texture2D(tile, coord);
    if (texel.a <= 0.0) discard;
    gl_FragColor = texel;
}
)";

// The texel's own alpha is ignored, and setMode turns blending off for this program, so the
// texture replaces what is there.
constexpr const char* kOpaqueTileShader = R"(#version 120
uniform sampler2D tile;
varying vec2 coord;
void main() { gl_FragColor = vec4(texture2D(tile, coord).rgb, 1.0); }
)";

// Serves both solid fills and additive quads, which differ only in blending. Equal colours at all
// four corners interpolate to one flat colour.
constexpr const char* kShadedShader = R"(#version 120
varying vec4 shade;
void main() { gl_FragColor = shade; }
)";

// Presenting at a size that is not a whole multiple: the frame as if enlarged by the next whole
// multiple with nearest sampling and reduced from there with linear filtering, in one pass. Two
// texels of the enlarged frame that come from one frame pixel mix to that pixel; across an edge
// between two, the target's own linear filtering mixes them at that fraction.
constexpr const char* kPresentVertexShader = R"(#version 120
attribute vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

// Take a frame 640 wide shown 960 wide with enlargement 2, so one window pixel covers 4/3 enlarged
// texels. Window pixel 0 falls at 0.17, between two texels of frame pixel 0, and shows that pixel
// unmixed. Window pixel 1 falls at 1.5, between texels of frame pixels 0 and 1, and gets half of
// each. Window pixel 2 falls at 2.83 and shows frame pixel 1 alone.
constexpr const char* kSharpPresentShader = R"(#version 120
uniform sampler2D frame;
uniform vec2 frameSize;
uniform vec2 fittedOrigin;
uniform vec2 fittedSize;
uniform float enlargement;
void main() {
    vec2 enlarged = (gl_FragCoord.xy - fittedOrigin) * (frameSize * enlargement / fittedSize) - 0.5;
    vec2 texel = floor(enlarged);
    vec2 first = floor(texel / enlargement);
    vec2 second = floor((texel + 1.0) / enlargement);
    vec2 across = step(first + 0.5, second) * (enlarged - texel);
    gl_FragColor = vec4(texture2D(frame, (first + 0.5 + across) / frameSize).rgb, 1.0);
}
)";

// What GL must be told about a texture's storage and the pixels uploaded to it; bytes is the size
// of one pixel.
struct GlLayout {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    int bytes;
};

// The packed types follow the masks of TextureFormat: in 4_4_4_4 red has the top four bits, and
// BGRA with 8_8_8_8_REV puts alpha in the top byte and blue in the lowest.
GlLayout LayoutOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::Rgba4444: return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
        case TextureFormat::Rgb5a1: return {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2};
        case TextureFormat::Rgba8888: break;
    }
    return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4};
}

// Gives 0 when the source does not compile, and leaves no shader object behind.
GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    glDeleteShader(shader);
    return 0;
}

GLuint LinkProgram(const char* fragmentSource, const char* vertexSource = kVertexShader) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = 0;
    if (vertex && fragment) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Locations take effect only at the next link, so they come before it. Naming an attribute
        // the shader lacks does no harm, as with the present shader, which has only a position.
        glBindAttribLocation(program, kPositionAttribute, "position");
        glBindAttribLocation(program, kColourAttribute, "colour");
        glBindAttribLocation(program, kTexCoordAttribute, "texCoord");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    // Attached shaders live on with the program.
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    return program;
}

bool HasNeededLevel() {
    if (epoxy_gl_version() < 21 || epoxy_glsl_version() < 120) return false;
    if (epoxy_gl_version() >= 30) return true;
    return epoxy_has_gl_extension("GL_ARB_framebuffer_object") && epoxy_has_gl_extension("GL_ARB_map_buffer_range");
}

// Owns the context and the GL objects but not the window, which must outlive it because the
// destructor still makes the context current on it.
class GlQuadRenderer final : public QuadRenderer {
public:
    ~GlQuadRenderer() override {
        if (!context_) return;
        // A context the driver half made may raise X errors on the way out too.
        X11ErrorTrap trap;
        // GL calls act on the current context, so the deletions below need this one to be current.
        SDL_GL_MakeCurrent(window_, context_);
        // open() may have failed before the level was known, and then nothing was made that needs
        // deleting.
        if (levelChecked_) deleteObjects();
        SDL_GL_DeleteContext(context_);
        trap.firstError(window_);
    }

    bool open(void* nativeWindow, bool vsync, int width, int height) override {
        window_ = static_cast<SDL_Window*>(nativeWindow);
        if (!window_) return false;
        // A window created without the OpenGL flag cannot carry a context. A line is printed only
        // when a reason was recorded for it.
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) == 0) {
            if (const char* failure = GlWindowFailure(window_)) ReportUnusable(failure);
            return false;
        }
        if (const std::optional<std::string> failure = makeContext()) {
            ReportUnusable(*failure);
            return false;
        }
        // A rasteriser on the processor is no 3D hardware: the blit backend is several times
        // faster there. Not worth a line: it is what every machine without a graphics card has.
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer) return false;
        if (IsSoftwareRasteriser(renderer)) {
            // Noted before the test below, so the window learns of it whether or not software
            // drawing is allowed.
            NoteSoftwareGl(window_);
            if (!SoftwareGlAllowed()) return false;
        }
        if (!HasNeededLevel()) {
            ReportUnusable(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                           " is below 2.1 with GLSL 1.20, framebuffer objects and buffer-range maps");
            return false;
        }
        // Set before anything is built, so that objects left by a step that fails below are
        // deleted too.
        levelChecked_ = true;
        // No blank to wait for is no reason to give up accelerated drawing.
        if (vsync) SDL_GL_SetSwapInterval(1);
        width_ = width;
        height_ = height;
        pacing_ = SdlFramePacing(window_);
        // The order matters: createTarget leaves the framebuffer bound that setFixedState clears,
        // and the last step also checks for GL errors.
        if (createTarget() && createPrograms() && createBuffers() && setFixedState()) return true;
        ReportUnusable("the drawing target, shaders or buffers could not be made");
        return false;
    }

    std::vector<TextureFormat> textureFormats() override {
        // Every GL implementation takes these three; the widest is offered first.
        return {TextureFormat::Rgba8888, TextureFormat::Rgba4444, TextureFormat::Rgb5a1};
    }

    bool canAddColours() override { return true; }  // blending with factors one, one is core GL

    std::uint32_t createTexture(TextureFormat format) override {
        const GlLayout layout = LayoutOf(format);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        SetNearest();
        glTexImage2D(GL_TEXTURE_2D, 0, layout.internalFormat, kTextureSide, kTextureSide, 0, layout.format, layout.type,
                     nullptr);
        // The quads' texture goes back before the result is known, so a refused texture changes
        // nothing for drawing.
        glBindTexture(GL_TEXTURE_2D, bound_);
        if (glGetError() == GL_NO_ERROR) {
            // Remembered because uploadTexture gets only the number and needs the pixel layout.
            formats_[texture] = format;
            return texture;
        }
        glDeleteTextures(1, &texture);
        return 0;
    }

    void releaseTexture(std::uint32_t texture) override {
        // GL falls back to no texture when the bound one is deleted, and bound_ has to agree with
        // that.
        if (bound_ == texture) bound_ = 0;
        formats_.erase(texture);
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }

    void uploadTexture(std::uint32_t texture, const std::uint8_t* pixels) override {
        // The texture must come from createTexture and not have been released, since its layout is
        // looked up here.
        const GlLayout layout = LayoutOf(formats_[texture]);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows of 128 pixels take 256 or 512 bytes, whole multiples of either alignment, so GL
        // expects no padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, layout.bytes);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSide, kTextureSide, layout.format, layout.type, pixels);
        glBindTexture(GL_TEXTURE_2D, bound_);
    }

    QuadVertex* mapQuads(std::uint32_t first, std::uint32_t count, bool discard) override {
        constexpr GLsizeiptr kQuadBytes = 4 * sizeof(QuadVertex);
        // Discarding gives up the whole buffer, not just the mapped range, so the driver can
        // supply new memory while old quads are still drawn. The unsynchronised map does not wait
        // at all and relies on the caller's promise.
        const GLbitfield access = GL_MAP_WRITE_BIT | (discard ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
        // Maps whatever buffer is bound to GL_ARRAY_BUFFER, which has to be the vertex ring. A
        // quad is 4 vertices of 20 bytes, so quad 10 starts at byte 800.
        return static_cast<QuadVertex*>(glMapBufferRange(GL_ARRAY_BUFFER, first * kQuadBytes, count * kQuadBytes, access));
    }

    // GL does not draw from a buffer that is still mapped this way, so this has to come before
    // drawQuads.
    void unmapQuads() override { glUnmapBuffer(GL_ARRAY_BUFFER); }

    void bindTexture(std::uint32_t texture) override {
        bound_ = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
    }

    void setMode(QuadMode mode) override {
        switch (mode) {
            case QuadMode::TransparentTile:
                useProgram(programs_[0]);
                glEnable(GL_BLEND);
                // A texel of alpha 0.5 and red 200 over red 100 gives 200 * 0.5 + 100 * 0.5 = 150.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case QuadMode::OpaqueTile:
                useProgram(programs_[1]);
                glDisable(GL_BLEND);
                break;
            case QuadMode::SolidFill:
                useProgram(programs_[2]);
                glDisable(GL_BLEND);
                break;
            case QuadMode::AdditiveShaded:
                useProgram(programs_[2]);
                glEnable(GL_BLEND);
                // The sum stops at full brightness: 200 over 100 gives 255.
                glBlendFunc(GL_ONE, GL_ONE);
                break;
        }
        // Kept for drawSharp, which turns blending off and has to know whether to turn it on
        // again. It leaves the blend factors alone, so those need no copy.
        blending_ = mode == QuadMode::TransparentTile || mode == QuadMode::AdditiveShaded;
    }

    void drawQuads(std::uint32_t first, std::uint32_t count) override {
        // Each quad has six indices of two bytes, so quad 10 starts at byte 120. GL takes the
        // value as an offset into the bound index buffer, not as an address.
        const auto offset = static_cast<std::uintptr_t>(first) * 6 * sizeof(GLushort);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(offset));
    }

    void readFrame(std::uint8_t* pixels, int pitch) override {
        // The size stays the same after open(), so only the first call allocates.
        readBack_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, readBack_.data());
        // GL's rows run bottom up.
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        // With a height of 480 the first output row is GL's row 479. Only the pixels of a row are
        // written; any rest of a wider pitch is left as it was.
        for (int y = 0; y < height_; ++y)
            std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * pitch,
                        readBack_.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes, rowBytes);
    }

    // To the size the window's drawable has now, in the same letterbox the window maps the
    // mouse through: whole multiples by the nearest pixel, other sizes sharply.
    void present() override {
        // Comes before the drawable is measured, so that the fit uses the size after any change
        // made here.
        FitFullScreenWindow(window_);
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
        const FittedRect fit = FitKeepingAspect(width_, height_, drawableWidth, drawableHeight);
        // A drawable 1081 high with a fit of top 60 and height 960 leaves 61 rows below it.
        const int bottom = drawableHeight - fit.top - fit.height;  // GL counts rows from the bottom
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The back buffer's content is undefined after a swap, so the bars around the picture have
        // to be painted black every time.
        glClear(GL_COLOR_BUFFER_BIT);
        // The sharp pass is tried only at sizes that are no whole multiple. If its program could
        // not be made, the nearest-pixel blit takes over, less evenly but with a picture.
        if (WholeScale(fit) > 0 || !drawSharp(fit, bottom)) {
            glBlitFramebuffer(0, 0, width_, height_, fit.left, bottom, fit.left + fit.width, bottom + fit.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        SDL_GL_SwapWindow(window_);
        // Binds the target for both reading and drawing again, so the next quads do not land in
        // the window.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        pacing_.afterPresent();
    }

private:
    static void ReportUnusable(const std::string& why) {
        std::fprintf(stderr, "brightmine: OpenGL cannot be used (%s); drawing without 3D acceleration\n", why.c_str());
    }

    // Why no current context could be made; nothing when it is current. The X errors of a driver
    // the server refuses are caught here instead of ending the process.
    std::optional<std::string> makeContext() {
        // Has to exist before the context is asked for, since X errors can come from making it.
        X11ErrorTrap trap;
        // SDL reads these attributes when the context is created, so setting them later would have
        // no effect.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        context_ = SDL_GL_CreateContext(window_);
        std::string failure;
        if (!context_) failure = std::string("no context: ") + SDL_GetError();
        else if (SDL_GL_MakeCurrent(window_, context_) != 0) failure = std::string("context not current: ") + SDL_GetError();
        else if (!glGetString(GL_RENDERER)) failure = "the context answers nothing";
        // An X error counts even when SDL reported success, and it is reported in preference to
        // SDL's message. A context that was made stays in context_ for the destructor to delete.
        if (const std::optional<std::string> error = trap.firstError(window_)) return "X error " + *error;
        if (failure.empty()) return std::nullopt;
        return failure;
    }

    // Remembers the program so that drawSharp can return to it; drawSharp itself calls
    // glUseProgram directly to leave the record alone.
    void useProgram(GLuint program) {
        program_ = program;
        glUseProgram(program);
    }

    // One quad over the fitted place through the sharp program, made when first needed: a window
    // of a whole multiple never pays for its compilation. False when it cannot be made.
    bool drawSharp(const FittedRect& fit, int bottom) {
        if (!sharpTried_) {
            // Set before the attempt, so a program that fails to link is not compiled again at
            // each present.
            sharpTried_ = true;
            sharpProgram_ = LinkProgram(kSharpPresentShader, kPresentVertexShader);
            // The corners of clip space in fan order; the viewport then confines them to the
            // fitted place.
            const std::array<float, 8> corners{-1, -1, 1, -1, 1, 1, -1, 1};
            glGenBuffers(1, &cornerBuffer_);
            glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
            glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
            // Needed even when linking failed: mapQuads maps the bound array buffer, which at this
            // point is the corner buffer.
            bindRingAttributes();
        }
        if (!sharpProgram_) return false;
        glUseProgram(sharpProgram_);
        glUniform1i(glGetUniformLocation(sharpProgram_, "frame"), 0);
        glUniform2f(glGetUniformLocation(sharpProgram_, "frameSize"), static_cast<float>(width_),
                    static_cast<float>(height_));
        glUniform2f(glGetUniformLocation(sharpProgram_, "fittedOrigin"), static_cast<float>(fit.left),
                    static_cast<float>(bottom));
        glUniform2f(glGetUniformLocation(sharpProgram_, "fittedSize"), static_cast<float>(fit.width),
                    static_cast<float>(fit.height));
        glUniform1f(glGetUniformLocation(sharpProgram_, "enlargement"), static_cast<float>(EnlargementFactor(fit)));
        // The frame has to replace the window's content, whatever mode the last quads used.
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, target_);
        glViewport(fit.left, bottom, fit.width, fit.height);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer_);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        // Back to what the quads are drawn with.
        bindRingAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glViewport(0, 0, width_, height_);
        // Left bound, the target would be sampled by the next textured quads while they draw into
        // it.
        glBindTexture(GL_TEXTURE_2D, bound_);
        glUseProgram(program_);
        // Blending is off at this point, so only the other case needs a call.
        if (blending_) glEnable(GL_BLEND);
        return true;
    }

    void bindRingAttributes() {
        // A vertex pointer records the buffer bound when it is set, so the bind comes first. Only
        // the position pointer is set again, as presenting does not touch the other two.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                              reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    }

    // Needs the context current and copes with a half-built renderer. Quad textures not yet
    // released are left to go with the context.
    void deleteObjects() {
        for (GLuint program : programs_)
            if (program) glDeleteProgram(program);
        if (sharpProgram_) glDeleteProgram(sharpProgram_);
        // GL skips zeros in this list, so buffers that were never made need no test.
        const std::array<GLuint, 3> buffers{vertexBuffer_, indexBuffer_, cornerBuffer_};
        glDeleteBuffers(3, buffers.data());
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (target_) glDeleteTextures(1, &target_);
    }

    // Acts on the texture bound at the time, so callers bind first. GL's default reduction filter
    // expects mipmaps, and a texture without them would not be usable for drawing.
    static void SetNearest() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    bool createTarget() {
        glGenTextures(1, &target_);
        glBindTexture(GL_TEXTURE_2D, target_);
        SetNearest();
        // Read only by the sharp present, which mixes neighbours across pixel edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // Matches bound_, which is still 0: no quad texture has been chosen yet.
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        // Stays bound from here on, so quads go to the target and not to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    bool createPrograms() {
        programs_ = {LinkProgram(kKeyedTileShader), LinkProgram(kOpaqueTileShader), LinkProgram(kShadedShader)};
        for (GLuint program : programs_) {
            // Programs that did link are already in programs_, where deleteObjects finds them.
            if (!program) return false;
            // glUniform sets values in the program in use, so each one is selected first. The
            // target never changes size, so once is enough.
            glUseProgram(program);
            glUniform2f(glGetUniformLocation(program, "targetSize"), static_cast<float>(width_),
                        static_cast<float>(height_));
            const GLint tile = glGetUniformLocation(program, "tile");
            // The shaded program has no sampler and answers -1 here.
            if (tile >= 0) glUniform1i(tile, 0);
        }
        return true;
    }

    bool createBuffers() {
        std::vector<GLushort> indices;
        indices.reserve(kQuadRingSize * 6);
        // Quad 1 becomes 4, 5, 6, 6, 7, 4. The largest index is 4 * 1023 + 3 = 4095, well within
        // 16 bits.
        for (GLushort k = 0; k < kQuadRingSize; ++k)
            for (int corner : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<GLushort>(4 * k + corner));
        const std::array<GLuint*, 2> names{&vertexBuffer_, &indexBuffer_};
        for (GLuint* name : names) glGenBuffers(1, name);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // Only reserves the 1024 * 4 * 20 = 81920 bytes; mapQuads fills them later.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadRingSize * 4 * sizeof(QuadVertex)), nullptr,
                     GL_STREAM_DRAW);
        constexpr GLsizei stride = sizeof(QuadVertex);
        glEnableVertexAttribArray(kPositionAttribute);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        glEnableVertexAttribArray(kColourAttribute);
        // GL_TRUE scales each byte to 0..1: 0x00FF8000 arrives as (0, 0.5, 1, 0), and the vertex
        // shader turns it into red 1, green 0.5, blue 0.
        glVertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, colour)));
        glEnableVertexAttribArray(kTexCoordAttribute);
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        return true;
    }

    bool setFixedState() {
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        // Dithering could alter colours on their way into the target.
        glDisable(GL_DITHER);
        glActiveTexture(GL_TEXTURE0);
        // This colour stays in force and also paints the bars when presenting.
        glClearColor(0, 0, 0, 1);
        // Has to run before alpha is masked off below, since this clear is what sets the target's
        // alpha to 1.
        glClear(GL_COLOR_BUFFER_BIT);
        // The target's alpha stays 1: blending writes colour only.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        // GL keeps an error until it is asked for, so this also covers the buffers, whose own step
        // always reports success.
        return glGetError() == GL_NO_ERROR;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    // The size of the offscreen target, fixed by open(); the window's size is asked for at each
    // present.
    int width_ = 0;
    int height_ = 0;
    GLuint target_ = 0;
    GLuint framebuffer_ = 0;
    std::array<GLuint, 3> programs_{};  // keyed tile, opaque tile, shaded colour
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    // The texture the quads use, 0 for none; restored after uploads, new textures and sharp
    // presents.
    GLuint bound_ = 0;
    GLuint program_ = 0;     // the quads' program in use
    bool blending_ = false;  // the quads' blending is on
    GLuint sharpProgram_ = 0;
    GLuint cornerBuffer_ = 0;
    bool sharpTried_ = false;
    bool levelChecked_ = false;  // GL calls beyond making the context are safe
    // The pixel layout of each texture made and not yet released.
    std::unordered_map<GLuint, TextureFormat> formats_;
    std::vector<std::uint8_t> readBack_;
    SdlFramePacing pacing_;
};

}  // namespace

// The renderer returned has no context yet, and open() must succeed before it can draw.
std::unique_ptr<QuadRenderer> MakeGlQuadRenderer() { return std::make_unique<GlQuadRenderer>(); }

}  // namespace bm::platform
