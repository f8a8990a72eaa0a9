#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "View/Controllers/ViewTemplate.h"
#include "View/Inspector/SectionActions.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class PWNode;
class TrackTemplate;

/** The base of the inspector's collapsible sections (and of the mixer's insert panels): a
    header strip with title, icon and marker over a content area that folds open and shut with a
    vertical scale animation. One section is open at a time: opening one posts
    "inspectorSectionExtended", on which every other closes. Touches and notices reach it on the
    main thread (ViewTemplate), where the layout also reads getCurrentHeight() while a section
    animates. */
class InspectorSectionTemplate : public ViewTemplate {
public:
    /** Seconds of the open and close animation. */
    static constexpr float kFoldSeconds = 0.2f;
    /** The vertical scale of a closed content area (the smallest the scene graph keeps). */
    static constexpr double kFoldedScale = 0.001;

    explicit InspectorSectionTemplate(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorSectionTemplate(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorSectionTemplate() override;

    /** The height the section takes now: max(H, H/2 + C × the content's vertical scale). */
    virtual float getCurrentHeight() const;
    /** Any thread may ask. */
    bool extended() const { return extended_.load(); }
    virtual void setExtended(bool extended);
    /** Closes when open; also on "inspectorSectionExtended". */
    void close();
    std::shared_ptr<TrackTemplate> track() const;
    /** A different track is swapped under the section's lock, then update() runs. */
    void setTrack(std::shared_ptr<TrackTemplate> track);
    /** Refreshes the nodes from the track; empty here. */
    virtual void update() {}
    void setVisible(bool visible) override;
    /** Places header and content; subclasses call it first, then lay out their content. */
    void setFrame(const platform::CGRect& frame) override;
    /** A touch drags a control of the section, so the inspector must not scroll with it. */
    bool touchMovesControl() const { return touchMovesControl_; }
    /** What the section asks of the app: saves, popups, the transport's state. */
    void setActions(SectionActions actions) { actions_ = std::move(actions); }
    const SectionActions& actions() const { return actions_; }

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch&) override {}
    /** A touch whose start and end lie in the header toggles the section. */
    void touchEnded(const PWTouch& touch) override;

    PWNodeGroup* groupHeader() const { return groupHeader_; }
    PWNodeGroup* groupContent() const { return groupContent_; }
    PWNode* headerBg() const { return headerBg_; }
    PWLabel* headerLabel() const { return headerLabel_; }
    PWNode* headerCoverRight() const { return headerCoverRight_; }
    PWNode* headerIcon() const { return headerIcon_; }
    /** The header height H. */
    double headerHeight() const;
    /** The content height C. */
    double contentHeight() const;

protected:
    /** The section's lock: held while the track is swapped and while update() reads it. */
    std::recursive_mutex& sectionLock() const { return lock_; }
    void setTouchMovesControl(bool moves) { touchMovesControl_ = moves; }
    /** Sets C, keeping the width of the header rectangle. */
    void setContentHeight(double height);
    /** The icon texture by name. */
    void setHeaderIcon(const std::string& textureName);
    /** Both points relative to the root group's origin. */
    std::pair<platform::CGPoint, platform::CGPoint> localPoints(const PWTouch& touch) const;
    bool headerContains(platform::CGPoint end, platform::CGPoint start) const;
    /** Keeps the top edge and takes `height`. */
    void setHeightKeepingTop(double height);
    /** Stores the flag without animating (the mixer's panels stay open). */
    void storeExtended(bool extended) { extended_ = extended; }

private:
    void build();
    void animateContent(bool opening);

    mutable std::recursive_mutex lock_;
    SectionActions actions_ = SectionActions::shared();
    std::atomic<bool> extended_{false};
    std::shared_ptr<TrackTemplate> track_; // guarded by lock_
    PWNodeGroup* groupHeader_ = nullptr;
    PWNode* headerBg_ = nullptr;
    PWLabel* headerLabel_ = nullptr;
    PWNode* headerCoverRight_ = nullptr;
    PWNode* headerIcon_ = nullptr;
    PWNodeGroup* groupContent_ = nullptr;
    PWNode* contentBg_ = nullptr;
    PWNode* contentBgBottom_ = nullptr;
    bool touchMovesControl_ = false;
    platform::ObserverToken extendedObserver_;
};

} // namespace tonaro
