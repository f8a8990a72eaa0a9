#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"
#include "View/Popup/RefusableGesture.h"
#include "platform/Geometry.h"

namespace tonaro {

class EffectViewServices;
class GuiConstants;
class PWLabel;
class PWNode;
class PWSlider;
class PWTouch;
class SNEffectTemplate;

/** The base of every effect editor panel: edits the one effect addressed by its target id
    (never holding it), with a background, an optional artwork node, a logo and the preview
    button of the selected track. The main thread owns it (ViewTemplate). Visibility changes
    load and unload the panel's large textures on the render thread; update() refreshes the
    controls on the main thread (the rack's notices, the shown step) under the panel's own
    recursive lock; the touch handlers (main thread) take no lock. */
class EffectTemplateView : public ViewTemplate {
public:
    /** Undo type of parameter edits and presets. */
    static constexpr int32_t kUndoTypeEffectParams = 14;
    /** Touch phases as the touches carry them. */
    static constexpr int64_t kPhaseBegan = 0;
    static constexpr int64_t kPhaseEnded = 3;
    static constexpr int64_t kPhaseCancelled = 4;
    /** Layout entries of the common nodes. */
    static constexpr uint32_t kPanelSizeEntry = 739;
    static constexpr uint32_t kLogoEntry = 749;
    static constexpr uint32_t kPreviewBtnEntry = 750;
    static constexpr uint32_t kPreviewLabelEntry = 751;
    static constexpr uint32_t kLabelCentringEntry = 732;
    static constexpr uint32_t kPanelArtworkEntry = 841;
    static constexpr uint32_t kCaptionColor = 0x7CA0B6;

    /** Builds the hidden root group in `parent` at `z` (a top-level group without one). */
    EffectTemplateView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~EffectTemplateView() override;

    int32_t targetId() const { return targetId_.load(); }
    void setTargetId(int32_t targetId) { targetId_.store(targetId); }
    /** While set, update() does nothing. */
    bool unloading() const { return unloading_.load(); }
    void setUnloading(bool unloading) { unloading_.store(unloading); }

    /** The effect with the target id when it is exactly of the panel's class, else nullptr. */
    std::shared_ptr<SNEffectTemplate> getEffect() const;
    const std::type_info& effectClass() const { return *effectClass_; }
    virtual float getHeight() const;

    /** Showing: the textures load after the current frame on the render thread, then the root
        group shows and update() runs on the main thread. Hiding: the root group hides on the main
        thread, then the textures unload after the next frame. */
    void setVisible(bool visible) override;
    /** Copies the effect's values into the controls; nothing while unloading, without
        target id or effect, or while the panel or its parent group is hidden. */
    virtual void update();
    /** The root group's anchor goes to the middle of the frame's bottom; its size stays. */
    void setFrame(const platform::CGRect& frame) override;
    /** One undo step for the effect's track (track number 0 for other slots); refused and told
        while the song is being rebuilt. */
    void saveUndo();
    /** floor(targetId / 100) for ids of 101 and above, else 0. */
    static uint16_t undoTrackNumber(int32_t targetId);

    /** Starts the selected track's preview and shows the pressed button. */
    virtual void previewBtnTouched();
    virtual void previewBtnReleased();
    void touchBegan(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Hosted-unit hooks: the panel of a hosted Audio Unit overrides them

    virtual bool isHostedUnitView() const { return false; }
    /** The unit is one of the app's own embedded plug-ins. */
    virtual bool hasEmbeddedEffect() const { return false; }
    /** The unit's own view is hidden or not on screen. */
    virtual bool isUnitViewHidden() const { return true; }
    /** The effect's node still has its unit. */
    virtual bool hostedUnitExists() const { return false; }
    virtual void setFullscreen(bool /*fullscreen*/) {}
    /** Removes the unit's view at once. */
    virtual void hideView() {}
    /** Reloads the unit's view; plain panels refresh. */
    virtual void forceUpdate() { update(); }

    /** Level-meter state of the panels with meters. */
    bool coolingDown() const { return coolingDown_.load(); }
    void setCoolingDown(bool v) { coolingDown_.store(v); }
    bool smoothLevelMeters() const { return smoothLevelMeters_.load(); }
    void setSmoothLevelMeters(bool v) { smoothLevelMeters_.store(v); }

    PWNode* bg() const { return bg_; }
    PWNode* logo() const { return logo_; }
    PWNode* panel() const { return panel_; }
    PWNode* previewBtn() const { return previewBtn_; }
    PWLabel* previewLabel() const { return previewLabel_; }

protected:
    struct ParamValue {
        uint32_t param;
        float value;
    };

    template <typename Effect> void setEffectClass() { effectClass_ = &typeid(Effect); }
    /** The effect, already known to be of the panel's class. */
    template <typename Effect> std::shared_ptr<Effect> getEffectOf() const {
        return std::static_pointer_cast<Effect>(getEffect());
    }
    /** Under the panel lock, with the effect of the panel's class. */
    virtual void updateFrom(SNEffectTemplate& effect) = 0;

    // Construction (after the base)

    /** Root group from the layout entry, the background sized to it with `bgTexture`. */
    void setPanelSize(const std::string& bgTexture, uint32_t sizeEntry = kPanelSizeEntry);
    /** The logo texture at its entry and the two-state preview button, shown. */
    void useStandardLook(const std::string& logoTexture);
    /** No logo, preview button or caption. */
    void hideLogoAndPreview();
    /** The artwork node over the background at entry 841; loaded only while shown. */
    PWNode* addPanelArtwork(const std::string& texture);
    /** A node whose texture is loaded only while the panel is shown, at point and size of
        `entry` (anchor bottom-left). */
    PWNode* addShownOnlyNode(uint16_t z, const std::string& texture, uint32_t entry);
    /** The same with one texture per state; only the state-0 texture follows the visibility. */
    PWNode* addShownOnlyNode(uint16_t z, const std::vector<std::string>& textures, uint32_t entry);
    PWLabel* addCaption(uint16_t z, uint8_t alignment, int32_t textAlignment, uint32_t pointEntry,
                        uint32_t sizeEntry, const std::string& text);
    /** The standard vertical slider (0..1, board and handle shown) at the point. */
    PWSlider* addVerticalSlider(uint16_t z, uint32_t pointEntry);
    /** The standard horizontal slider (0..1, no board) at the point. */
    PWSlider* addHorizontalSlider(uint16_t z, uint32_t pointEntry);
    /** Places the label so that its text is centred in the centring box at the point. */
    void autoAlignLabelPosition(PWLabel& label, platform::CGPoint point) const;

    // Touches

    /** A scene point relative to the root group's frame origin. */
    platform::CGPoint panelPoint(platform::CGPoint scene) const;
    static bool isEndPhase(int64_t phase) { return phase == kPhaseEnded || phase == kPhaseCancelled; }
    /** The preview button, shown or not, holds the point: pressed, preview started. */
    bool previewTouchBegan(const PWTouch& touch);
    /** The touch started on the button: preview stopped, the button back at rest. */
    bool previewTouchEnded(const PWTouch& touch);
    static bool sliderHit(PWSlider& slider, platform::CGPoint point);

    // Parameter writes through the mediator

    /** Began: the current values recorded, then the new ones; moved: the new ones; ended
        or cancelled: no values, the gesture ended for each and one undo step. While the song
        is being rebuilt nothing is written or saved (told once per gesture). */
    void writeContinuous(std::initializer_list<ParamValue> values, int64_t phase);
    /** A quick second tap's reset: written without automation, so the preset reads modified. */
    void resetParameter(uint32_t param, float value);
    /** Main thread: a change of a touch's gesture (a new one at `kPhaseBegan`) is refused from
        the first that meets a rebuild of the song to the gesture's end; the user is told once. */
    bool gestureRefused(int64_t phase);
    /** Main thread: a new touch's gesture, all of whose edits are refused when it begins while
        the song is being rebuilt; told at its first edit. */
    void beginGesture();
    /** Any thread (a gesture's step thread too): a later step of the touch's gesture (a double
        tap's reset, a drag's move) is refused as gestureRefused's are, told only if the gesture
        was not told yet. */
    bool gestureStepRefused();
    /** Main thread: the touch's gesture is refused; nothing asked, nothing told. */
    bool gestureWasRefused() const { return gesture_.wasRefused(); }
    /** Main thread: a tap's edit, a gesture of its own, is refused and told once while the song
        is being rebuilt; its handler asks first, before the effect or the panel's buttons change. */
    bool tapRefused();
    /** The undo step of a gesture that was not refused. */
    void saveGesture();

    EffectViewServices& services() const { return services_; }
    const GuiConstants& constants() const;
    std::recursive_mutex& panelLock() const { return panelLock_; }

private:
    void setShownOnlyTexturesLoaded(bool loaded);

    EffectViewServices& services_;
    EditRefusalWhileRebuilding refusal_; // the services' rebuilds, told through them
    RefusableGesture gesture_;            // main thread: the edits of the touch in progress
    std::atomic<int32_t> targetId_{0};
    const std::type_info* effectClass_;
    std::atomic<bool> unloading_{false};
    std::atomic<bool> requestedVisible_{false};
    std::atomic<bool> coolingDown_{false};
    std::atomic<bool> smoothLevelMeters_{true};
    mutable std::recursive_mutex panelLock_;

    PWNode* bg_ = nullptr;
    PWNode* panel_ = nullptr;
    PWNode* logo_ = nullptr;
    PWNode* previewBtn_ = nullptr;
    PWLabel* previewLabel_ = nullptr;
    /** Nodes besides bg, logo and panel whose textures follow the visibility. */
    std::vector<PWNode*> shownOnlyNodes_;
};

} // namespace tonaro
