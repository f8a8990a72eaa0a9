#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "View/Controllers/ViewTemplate.h"
#include "View/Input/PadEditStep.h"

namespace tonaro {

class PWButton;
class PWLabel;
class PWNode;
class PWNodeGroup;

/** The pad view's chord editor: sets one chord pad's root on a one-octave keyboard, the root's
    octave and the chord type, writing each change to the selected MIDI track at once and
    previewing it. Closing stores an undo step for the pad layout. The touch handler runs on the
    main thread; the change it picks runs there at the main loop's next turn, which writes the
    track and refreshes the editor (update). */
class PadChordEditView : public ViewTemplate {
public:
    static constexpr uint8_t kWhiteKeys = 7, kBlackKeys = 5, kOctaves = 7, kTypes = 10;
    static constexpr int32_t kPreviewSource = 7;
    static constexpr double kPreviewSeconds = 0.5;
    static constexpr uint8_t kPreviewVelocity = 100;
    static constexpr int32_t kPadLayoutUndo = 44;

    /** In `group` (the scene-graph root when null) at `z`; hidden with alpha 0. */
    PadChordEditView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);

    /** Showing lights the pad's chord and fades in; hiding fades out and stores an undo step. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    uint8_t pad() const { return pad_.load(); }
    /** A changed pad is shown at once while visible. */
    void setPad(uint8_t pad);
    /** Lights the pad's root key, octave and type. */
    void update();
    /** Key 0..11 within the octave; the octave stays. */
    void keyTouched(uint8_t key);
    /** Octave 0..6; the pitch class stays. */
    void octaveBtnTouched(uint8_t octave);
    void typeBtnTouched(uint8_t type);
    /** The pad's keys for 0.5 s at velocity 100. */
    void playPreview();
    void touchEnded(const PWTouch& touch) override;

    PWNode* whiteKey(uint8_t i) const { return whiteKeys_[i]; }
    PWNode* blackKey(uint8_t i) const { return blackKeys_[i]; }
    PWButton* btnOctave(uint8_t i) const { return btnOctave_[i]; }
    PWButton* btnType(uint8_t i) const { return btnType_[i]; }
    PWLabel* keyLabel() const { return keyLabel_; }
    PWNodeGroup* groupPopup() const { return groupPopup_; }

private:
    void build(PWNodeGroup* group, uint16_t z);
    /** Writes the chord with the pad's inversion, then shows and plays it. */
    template <typename Change> void changeChord(Change&& change);
    /** The node both positions lie in, as its action; none: empty. */
    std::function<void()> actionAt(platform::CGPoint p, platform::CGPoint s);

    std::atomic<uint8_t> pad_{0};
    PadEditStep step_;
    PWNodeGroup* groupPopup_ = nullptr;
    PWNode* bg_ = nullptr;
    std::array<PWNode*, kWhiteKeys> whiteKeys_{};
    std::array<PWNode*, kBlackKeys> blackKeys_{};
    PWLabel* keyLabel_ = nullptr;
    std::array<PWButton*, kOctaves> btnOctave_{};
    std::array<PWButton*, kTypes> btnType_{};
};

} // namespace tonaro
