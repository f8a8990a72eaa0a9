#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWNode;

/** The loop-mashing effect's panel, a performance surface: 19 momentary effect buttons (each
    finger holds its own, released where its touch ends), the grid's note-value buttons, the
    filter-type buttons and an XY pad whose touch switches the filter on, sets its frequency (x)
    and resonance (y), and switches it off when lifted. Threads: as every effect panel's
    (EffectTemplateView). */
class EffectBeatloomView final : public EffectTemplateView {
public:
    static constexpr size_t kButtonCount = 19;
    static constexpr uint32_t kParamFilterType = 123;
    static constexpr uint32_t kParamFrequency = 124;
    static constexpr uint32_t kParamResonance = 125;
    static constexpr uint32_t kParamFirstButton = 152;
    static constexpr uint32_t kParamGrid = 171;
    static constexpr uint32_t kParamFilterOn = 172;

    EffectBeatloomView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** Effect button `param` (152..170) held or let go. */
    void effectBtnTouched(uint32_t param, bool on);
    /** Writes the grid the note buttons show, and saves one undo step even when unchanged. */
    void gridBtnTouched();
    /** 2, 4, 8 or 16: that note button on, the others off; then the grid is written. */
    void btnNoteTouched(int note);
    /** Shows the type's button (0 low-pass, 1 high-pass, 2 band-pass), then writes it. */
    void btnFilterTouched(int type);
    /** Writes the type, with an undo step, only when it changes. */
    void btnFilterTypeTouched(int type);
    /** The pad's point (relative to the panel) as frequency and resonance, by phase. */
    void crosshairTouched(platform::CGPoint point, int64_t phase);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* effectBtn(size_t i) const { return btnParam_[i]; }
    /** The pad's touch area (no picture of its own). */
    PWNode* pad() const { return pad_; }
    PWNode* crosshair() const { return crosshair_; }
    PWNode* panelHor() const { return panelHor_; }
    PWNode* panelVer() const { return panelVer_; }
    PWNode* btnHP() const { return btnHP_; }
    PWNode* btnBP() const { return btnBP_; }
    PWNode* btnLP() const { return btnLP_; }
    PWNode* triangleHP() const { return triangleHP_; }
    PWNode* triangleBP() const { return triangleBP_; }
    PWNode* triangleLP() const { return triangleLP_; }
    PWNode* btnNote(int note) const;
    const platform::CGRect& panelTouchRect() const { return panelTouchRect_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    /** The lines through the marker. */
    void moveLinesToCrosshair();

    std::array<PWNode*, kButtonCount> btnParam_{};
    std::bitset<kButtonCount> held_; // main thread: the effect buttons whose press was taken
    PWNode* pad_ = nullptr;
    PWNode* crosshair_ = nullptr;
    PWNode* panelHor_ = nullptr;
    PWNode* panelVer_ = nullptr;
    PWNode* btnHP_ = nullptr;
    PWNode* triangleHP_ = nullptr;
    PWNode* btnBP_ = nullptr;
    PWNode* triangleBP_ = nullptr;
    PWNode* btnLP_ = nullptr;
    PWNode* triangleLP_ = nullptr;
    PWNode* btnNote16_ = nullptr;
    PWNode* btnNote8_ = nullptr;
    PWNode* btnNote4_ = nullptr;
    PWNode* btnNote2_ = nullptr;
    platform::CGRect panelTouchRect_{};
};

} // namespace tonaro
