#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNodeTemplate.h"

namespace tonaro {

class PWTexture;

/** A node that draws one texture, chosen by its display state from a list of state
    textures, into its frame through its own vertex buffer. The base of every widget. */
class PWNode : public PWNodeTemplate {
public:
    /** Takes a vertex buffer name of the render context. */
    explicit PWNode(PWTextureManager* textureManager);
    /** The vertex buffer is deleted after the frame in progress. */
    ~PWNode() override;

    std::string description() const override;

    // Textures and state

    /** nullptr: nothing. The first texture sets the size when autoSetSize. */
    void addTexture(std::shared_ptr<PWTexture> texture);
    void addTextureNamed(const std::string& name);
    /** Replaces the texture at `state`, or appends it until the list reaches `state`. */
    void setTexture(std::shared_ptr<PWTexture> texture, uint16_t state);
    void setTextureNamed(const std::string& name, uint16_t state);
    void removeTexture(const PWTexture* texture);
    void removeAllTextures();
    /** Unloads every loaded texture other than the current state's. */
    void unloadUnusedTextures();
    uint16_t getTextureCount() const;
    std::shared_ptr<PWTexture> getTextureForState(uint16_t state) const;
    /** -1 when no texture has that path. */
    int32_t getStateOfTextureWithPath(const std::string& path) const;
    /** Content width over height of the current texture; 1 without one. */
    double getAspectRatio() const;
    /** Size = the current texture's content size, rotation anchor its centre. */
    void setSizeToFitTexture();
    /** Clamped to the last texture; during an override only the state to return to. */
    virtual void setState(uint16_t state);
    /** Shows `state` for `seconds` (0 or less: until resetState()); ignored for a state
        without texture. */
    virtual void overrideState(uint16_t state, double seconds);
    virtual void resetState();
    uint16_t state() const { return state_; }
    int16_t overridenState() const { return overridenState_; }

    // Geometry and drawing

    /** YES also marks the vertex buffer changed. */
    void setFrameChanged(bool changed) override;
    /** When now visible, the frame is marked changed. */
    void setVisible(bool visible) override;
    /** Shows the part of the texture between the corners (texture content pixels). */
    void setClipping(bool clipping, platform::CGPoint bottomLeft, platform::CGPoint topRight);
    /** Top-right = bottom-left + the node's size. */
    void setClipping(bool clipping, platform::CGPoint bottomLeft);
    bool clipping() const { return clipping_; }
    const platform::CGRect& clippingRect() const { return clippingRect_; }
    /** Render thread. Refills the vertex buffer for the frame. */
    virtual void updateVBO();
    /** Render thread. Draws the current texture. */
    virtual void drawTexture();
    /** Render thread. Refills when marked, rotates and scales, draws. */
    void render() override;
    /** A plain node blending "over" (as a kept picture lies on what is below) adds its texture,
        state, clipping, rotation and blending; a subclass answers false unless it names its drawing. */
    bool addPictureKey(PWPictureCache::Key& key) const override;
    /** A plain node counts its drawing changes; the loading of its texture is not counted. */
    bool countsDrawingChanges() const override;
    bool addUncountedKey(PWPictureCache::Key& key) const override;

    bool vboChanged() const { return vboChanged_.load(); }
    /** Render thread, each rebuild: clearing the mark changes nothing drawn, so only setting it counts. */
    void setVboChanged(bool changed) {
        vboChanged_.store(changed);
        if (changed) countDrawingChange();
    }
    uint32_t vertexBuffer() const { return vertexBuffer_; }
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) {
        opaque_ = opaque;
        countDrawingChange();
    }
    bool isStatic() const { return isStatic_; }
    void setIsStatic(bool isStatic) { isStatic_ = isStatic; }
    bool autoSetSize() const { return autoSetSize_; }
    void setAutoSetSize(bool autoSetSize) { autoSetSize_ = autoSetSize; }
    uint32_t blendFunctionSrc() const { return blendFunctionSrc_; }
    void setBlendFunctionSrc(uint32_t factor) {
        blendFunctionSrc_ = factor;
        countDrawingChange();
    }
    uint32_t blendFunctionDst() const { return blendFunctionDst_; }
    void setBlendFunctionDst(uint32_t factor) {
        blendFunctionDst_ = factor;
        countDrawingChange();
    }
    bool applySpecialBlendFunction() const { return applySpecialBlendFunction_; }
    /** Drawn with the premultiplied "over" blending (or none), as a kept picture is laid on the frame. */
    bool blendsOver() const;
    void setApplySpecialBlendFunction(bool apply) {
        applySpecialBlendFunction_ = apply;
        countDrawingChange();
    }

protected:
    /** Stores the state as it is, without clamping or marking anything. */
    void storeState(uint16_t state) {
        state_ = state;
        countDrawingChange();
    }
    /** The state to return to after an override; -1 for none. */
    void storeOverridenState(int16_t state) { overridenState_ = state; }
    /** Ends an active override, keeps the state to return to, shows `state` and, for
        `seconds` above 0, schedules resetState(). */
    void beginOverride(uint16_t state, double seconds);
    /** The current state's texture, nullptr when none; caller holds texLock_. */
    PWTexture* currentTexture() const;
    /** Removes every texture, taking their bytes off the manager's count; caller holds
        texLock_. */
    void dropTexturesLocked();
    /** Where the vertex buffer's GL name lives, for textures that fill it. */
    const uint32_t* vertexBufferName() const { return &vertexBuffer_; }

    mutable platform::Semaphore texLock_{1};
    std::vector<std::shared_ptr<PWTexture>> textures_; // guarded by texLock_

private:
    void setSizeToFitTextureLocked();

    // Set by the views and their timers, read by the render thread.
    std::atomic<uint16_t> state_{0};
    std::atomic<int16_t> overridenState_{-1};
    std::atomic<bool> opaque_{false}; // read by the drawing
    bool autoSetSize_ = true;
    std::atomic<bool> vboChanged_{true}; // set from any thread, taken by the render thread before it reads
    platform::CGRect clippingRect_;
    bool clipping_ = false;
    uint32_t blendFunctionSrc_;
    uint32_t blendFunctionDst_;
    bool applySpecialBlendFunction_ = false;
    bool isStatic_ = true;
    uint32_t vertexBuffer_ = 0;
};

} // namespace tonaro
