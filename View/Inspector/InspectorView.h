#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Inspector/LifeGuard.h"
#include "View/Inspector/SectionActions.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class InspectorAutomation;
class InspectorChannel;
class InspectorColor;
class InspectorInserts;
class InspectorInstr;
class InspectorMidiEffects;
class InspectorNotepad;
class InspectorRouting;
class InspectorSectionTemplate;
class InspectorSends;
class PWLabel;
class PWNode;
class TrackTemplate;

/** The track inspector: a panel at the left edge with the selected track's number, name and
    colour in a title bar over a scrollable stack of collapsible sections (routing, instrument,
    inserts, sends, MIDI effects, automation, notepad, channel, colour), and a system meter (CPU
    load or polyphony) with a MIDI panic button. It slides out of and into the left edge.
    Touches and notices reach it on the main thread (ViewTemplate), and
    preRenderSystemMetering() runs there every frame (GuiController::frameStep), and so do the
    delayed scroll to an opened MIDI-effects section and the panic button's release (the main
    queue); the MIDI panic itself runs on a global queue. */
class InspectorView final : public ViewTemplate {
public:
    /** What the system meter reads; the shared engine's by default. */
    struct SystemLoad {
        std::function<bool()> idle;
        /** 0..1 of the engine's capacity. */
        std::function<float()> cpuLoad;
        /** Sounding voices ÷ the voice limit. */
        std::function<float()> polyphony;
    };
    enum SysMeterMode : int32_t { kCpuMode = 0, kPolyphonyMode = 1 };
    static constexpr int32_t kUndoTrackRenamed = 9;
    static constexpr uint8_t kSectionCount = 9;
    /** Frames between two meter refreshes while nothing else redraws. */
    static constexpr uint8_t kMeterFrames = 10;
    /** The most the bar falls per refresh, as a fraction of its length. */
    static constexpr float kMeterFall = 0.05f;
    /** The load at which the engine raises its panic flag fills the bar. */
    static constexpr float kFullCpuLoad = 0.97f;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr double kPanicPressSeconds = 0.2;

    InspectorView();
    explicit InspectorView(Pixwell& pixwell);
    ~InspectorView() override;

    void setActions(SectionActions actions);
    void setSystemLoad(SystemLoad load) { load_ = std::move(load); }

    // Layout

    void setFrame(const platform::CGRect& frame) override;
    bool extended() const { return extended_; }
    /** Slides out (only with a selected track) or in. */
    void setExtended(bool extended);
    void extendIfTrackIsSelected();
    /** Shows the selected track in the title and the sections; nothing while a project loads. */
    void updateTrack();
    /** Render thread too. Stacks the visible sections by their current heights. */
    void layoutSections();
    void closeAllSections();
    void scrollToMidiEffects();

    // System meter

    /** Render thread. Once per frame. */
    void preRenderSystemMetering();
    void updateSysMeterMode();
    void updateSysMeterLevel();
    void sysMeterTouched();
    void panicButtonTouched();
    int32_t sysMeterMode() const { return sysMeterMode_; }

    /** The text-field popup that renames the selected track. */
    void renameTrack();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Parts

    InspectorChannel* sectionChannel() const { return sectionChannel_.get(); }
    InspectorRouting* sectionRouting() const { return sectionRouting_.get(); }
    InspectorInstr* sectionInstr() const { return sectionInstr_.get(); }
    InspectorInserts* sectionInserts() const { return sectionInserts_.get(); }
    InspectorSends* sectionSends() const { return sectionSends_.get(); }
    InspectorMidiEffects* sectionMidiEffects() const { return sectionMidiEffects_.get(); }
    InspectorAutomation* sectionAutomation() const { return sectionAutomation_.get(); }
    InspectorNotepad* sectionNotepad() const { return sectionNotepad_.get(); }
    InspectorColor* sectionColor() const { return sectionColor_.get(); }
    /** All nine in stacking order. */
    const std::vector<InspectorSectionTemplate*>& touchableSections() const { return touchableSections_; }
    PWNodeGroup* groupSections() const { return groupSections_; }
    PWNodeGroup* groupTitle() const { return groupTitle_; }
    PWNodeGroup* groupSysMeter() const { return groupSysMeter_; }
    PWNode* sysMeterBar() const { return sysMeterBar_; }
    PWLabel* sysMeterLabel() const { return sysMeterLabel_; }
    PWNode* btnPanic() const { return btnPanic_; }
    PWNode* titleHeaderBg() const { return titleHeaderBg_; }
    PWLabel* titleNumberLabel() const { return titleNumberLabel_; }
    PWLabel* titleNameLabel() const { return titleNameLabel_; }

private:
    void build();
    void buildSysMeter();
    void buildTitle();
    void createSections();
    void observe();
    void layoutBoards(double w, double h);
    void layoutSysMeter(double h);
    void layoutTitle();
    void showTrackInTitle(const TrackTemplate* track);
    void showSectionsFor(const TrackTemplate* track);
    void setBarWidth(double width);
    /** A touch in the root group's coordinates. */
    platform::CGPoint local(platform::CGPoint screen) const;
    /** The offset that makes a touch relative to the section stack. */
    platform::CGPoint sectionOffset() const;
    InspectorSectionTemplate* sectionAt(platform::CGPoint local) const;
    InspectorSectionTemplate* sectionTouchedBy(const PWTouch& touch) const;
    static bool isTap(const PWTouch& touch, const platform::CGRect& frame, platform::CGPoint end,
                      platform::CGPoint start);
    /** Main thread. The touch handler's record of the touch, which the view consumes. */
    void consumeTouch(const PWTouch& touch);

    bool extended_ = true;
    SystemLoad load_;
    SectionActions actions_ = SectionActions::shared();
    PWNode* bg_ = nullptr;
    PWNode* topShadow_ = nullptr;
    PWNode* topBoard_ = nullptr;
    PWNode* topRightShadow_ = nullptr;
    PWNode* bottomRightShadow_ = nullptr;
    PWNodeGroup* groupSysMeter_ = nullptr;
    PWNode* sysMeterFrame_ = nullptr;
    PWLabel* sysMeterLabel_ = nullptr;
    PWNode* sysMeterBar_ = nullptr;
    platform::CGSize sysMeterBarMaxSize_{};
    PWNode* btnPanic_ = nullptr;
    int32_t sysMeterMode_ = kCpuMode;
    PWNodeGroup* groupTitle_ = nullptr;
    PWNode* topScrollCover_ = nullptr;
    PWNode* titleHeaderBg_ = nullptr;
    PWLabel* titleNumberLabel_ = nullptr;
    PWLabel* titleNameLabel_ = nullptr;
    PWNode* btnToggle_ = nullptr;
    PWNodeGroup* groupSections_ = nullptr;
    std::unique_ptr<InspectorRouting> sectionRouting_;
    std::unique_ptr<InspectorInstr> sectionInstr_;
    std::unique_ptr<InspectorInserts> sectionInserts_;
    std::unique_ptr<InspectorSends> sectionSends_;
    std::unique_ptr<InspectorMidiEffects> sectionMidiEffects_;
    std::unique_ptr<InspectorAutomation> sectionAutomation_;
    std::unique_ptr<InspectorNotepad> sectionNotepad_;
    std::unique_ptr<InspectorChannel> sectionChannel_;
    std::unique_ptr<InspectorColor> sectionColor_;
    std::vector<InspectorSectionTemplate*> touchableSections_;
    bool touchScrolls_ = false;
    // Render thread: the meter's frame count and whether the bar was emptied for an idle engine.
    uint8_t meterFrames_ = 0;
    bool meterIdle_ = false;
    std::recursive_mutex lock_; // held by updateTrack
    std::vector<platform::ObserverToken> observers_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
