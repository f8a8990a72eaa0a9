#pragma once

#include <memory>

#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/LifeGuard.h"

namespace tonaro {

class ChannelView;

/** The "Channel" section: the selected track's channel strip (without its effect button)
    centred in the content area. Opening or closing posts "updateLevelMeteringRequirement",
    since the strip's meters need the input levels only while they are on screen. Threads: the
    main thread's, as every view's (ViewTemplate). */
class InspectorChannel final : public InspectorSectionTemplate {
public:
    /** Seconds after closing before the bars are emptied (the fold takes 0.2 s). */
    static constexpr double kResetBarsSeconds = 0.22;

    explicit InspectorChannel(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorChannel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorChannel() override;

    void setFrame(const platform::CGRect& frame) override;
    /** Opening refreshes the meters; closing empties them 0.22 s later if still closed. */
    void setExtended(bool extended) override;
    /** Only while open and visible. */
    void update() override;

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    ChannelView& channel() const { return *channel_; }

private:
    bool inStrip(platform::CGPoint local) const;
    /** The content group's origin in the coordinates of the touches the section gets. */
    platform::CGPoint stripOffset() const;

    std::shared_ptr<ChannelView> channel_;
    std::vector<platform::ObserverToken> observers_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
