#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Inspector/InspectorInserts.h"

namespace tonaro {

class PWSlider;
struct SNBusFeed;

/** The "Send Effects" section: one slot per send bus (at most three, shared by all tracks)
    showing the bus's effect, with a level slider for the selected track's send to it. The power
    button switches the track's send; a tap on an empty slot creates the next send bus (every
    track sends to it at 0.5, off; the selected track's send on) and opens the chooser. It
    reuses the inserts section's slot model, chooser, name rule and spinner. Threads as the
    inserts section's. */
class InspectorSends final : public InspectorInserts {
public:
    static constexpr uint8_t kSendSlots = 3;
    static constexpr float kNewSendLevel = 0.5f;
    static constexpr int32_t kUndoSendLevel = 15;
    /** The automation type of send slot 0's level; slots 1 and 2 follow. */
    static constexpr uint32_t kFirstSendLevelType = 4;
    static constexpr uint32_t kSliderColorOff = 0x777777, kSliderColorOn = 0x61C0C4;

    explicit InspectorSends(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorSends(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorSends() override;

    uint8_t getSlotCount() const override { return kSendSlots; }
    /** Send bus `slot`; null when fewer exist. */
    std::shared_ptr<SNBus> getBusForSlot(uint8_t slot) const override;
    uint8_t getEffectIndexForSlot(uint8_t) const override { return 0; }

    void autoLayout() override;
    /** Rebuilds the slots and sliders with drawing suspended; only while visible. Not on
        the render thread. */
    void update() override;
    void interAppNodeConnecting(const std::shared_ptr<SNInterAppNode>& node, bool connecting,
                                const std::shared_ptr<SNBus>& bus) override;

    /** Switches the track's send; switching on also enables the bus's effect. */
    void powerBtnTouched(uint8_t slot) override;
    /** Opens the chooser for the slot's send bus, creating the bus first when there is none. */
    void effectSlotTouched(uint8_t slot) override;
    /** Switches a disabled send on, with the bus's effect. */
    void enableEffectSlot(uint8_t slot) override;
    /** Moves a slider (phases as touches report them) and writes the send level; a touch that
        begins while the song is being rebuilt writes and saves nothing. */
    void levelSliderTouchedAt(uint8_t slider, platform::CGPoint point, int64_t phase);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* levelSlider(uint8_t i) const { return levelSlider_[i]; }

private:
    /** The track's send record to a bus; null when either is missing. */
    SNBusFeed* sendFeed(const std::shared_ptr<SNBus>& sendBus) const;
    void buildSliders();
    /** Shows send slot j; answers whether the track's send is on. */
    bool showSend(uint8_t j, const std::shared_ptr<SNBus>& bus, const SNBusFeed& feed, bool frozen);
    void showEmptySend(uint8_t j);
    /** The first active slider holding a point of the content group; -1: none. */
    int sliderHolding(platform::CGPoint contentPoint) const;
    void writeLevel(uint8_t slider, bool onlyIfChanged);
    platform::CGPoint toContent(platform::CGPoint local) const;
    bool tapSlot(platform::CGPoint p, platform::CGPoint q, int64_t phase);

    std::array<PWSlider*, kSendSlots> levelSlider_{};
    bool levelTouchRefused_ = false; // main thread, until the touch ends
    std::array<PWColor, 2> sendSlotColor_;
    PWColor sliderColorOff_, sliderColorOn_;
    platform::ObserverToken levelObserver_;
};

} // namespace tonaro
