#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Rendering/PWPictureCache.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWNodeGroup;
class PWNodeTemplate;

/** Which pixels of the retained frame a new frame must draw again. It remembers, for every
    node of the last frame, its count of drawing changes and where it drew; a frame then walks
    only the groups whose count moved and names the old and new rectangles of the changed
    plain nodes and labels. A node that counts its changes is also compared by what it does
    not count (addUncountedKey); one that cannot name that changes every frame. A node in a
    group that keeps a picture may damage the picture's bounds, and what a large opaque node
    drawn later covers is left out. Everything else that changed (a group's own frame, colour,
    transform or children, a node whose drawing may leave its frame, the list of top-level
    groups) makes the whole screen damaged, and so does a frame asked for without a counted
    change. Render thread. */
class PWFrameDamage {
public:
    /** A rectangle of whole pixels, [x0, x1) × [y0, y1), origin bottom-left. */
    struct Rect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
        bool operator==(const Rect&) const = default;
    };
    using Groups = std::vector<std::shared_ptr<PWNodeGroup>>;

    /** Passes a frame draws at most: farther rectangles are joined until this many remain. */
    static constexpr size_t kMaxRects = 4;

    /** Compares the visible top-level groups with the last frame drawn over `screen`; after it
        whole() or rects() tell what to draw. `wholeRequested`: a frame was asked for without a
        counted change. A hidden group's nodes are not remembered: a group shown again changes
        the digest of the groups, and the frame is drawn whole. */
    void collect(const Groups& groups, platform::CGSize screen, bool wholeRequested);
    /** The next frame draws the whole screen (new framebuffers, another drawing mode). */
    void invalidate() { valid_ = false; }
    bool whole() const { return whole_; }
    /** The rectangles to draw again, disjoint, at most kMaxRects; empty when nothing changed. */
    const std::vector<Rect>& rects() const { return rects_; }
    /** The part of the screen damaged, in pixels (the whole screen for a whole frame). */
    int64_t damagedArea() const;
    /** Whether all that `node` (and, for a group, its descendants) draws lies outside `clip`,
        so that a pass drawing only `clip` may leave it out; false when it is not known. */
    bool misses(const PWNodeTemplate& node, const Rect& clip) const;

private:
    struct GroupState {
        platform::CGRect frame;
        PWColor color;
        bool visible = false;
        bool transformed = false;
        bool offScreenDrawn = false;
        uint64_t children = 0; // a digest of the child list
        bool operator==(const GroupState&) const = default;
    };
    struct Seen {
        uint64_t changes = 0;
        Rect rect;        // where it draws; a group: its descendants
        GroupState group; // a group: its own state
        bool isGroup = false;
        bool bounded = false;          // rect holds all it draws
        PWNodeGroup* keeper = nullptr; // the nearest group above keeping a picture
        uint32_t drawnLast = 0;        // the drawing order of the node's (or subtree's) last draw
        bool occluder = false;         // listed in occluders_
        uint64_t generation = 0;       // the remembering that saw it
    };
    /** A large opaque node: what it covers shows nothing drawn before it. */
    struct Occluder {
        uint32_t order;
        Rect covered; // whole pixels it sets
    };
    /** A node that counts its drawing changes, and what it draws that it does not count. */
    struct CountedNode {
        PWNodeTemplate* node;
        PWPictureCache::Key uncounted;
        bool named; // the key names all of it
    };

    void remember(const Groups& groups);
    /** What it remembered of `node` (the map's entries stay where they are as it grows). */
    const Seen& rememberNode(PWNodeTemplate& node, PWNodeGroup* keeper);
    bool visitGroup(PWNodeGroup& group);
    bool visitLeaf(PWNodeTemplate& node);
    /** Damages what a changed leaf draws (for a node in a kept picture, the picture's bounds
        once the walk is done); false when that is not known. */
    bool damageLeaf(PWNodeTemplate& node, Seen& seen);
    /** Damages the bounds, before and now, of the kept pictures whose nodes changed. */
    bool damageKeepers();
    /** The changes no count shows: what the counting nodes' uncounted keys name. */
    bool compareUncounted();
    /** Widens the rectangles of the groups above `node` by `rect`. */
    void widenAncestors(const PWNodeTemplate& node, const Rect& rect);
    /** A group keeping a picture draws inside the picture's bounds (on the screen). */
    Rect keptRect(PWNodeGroup& group) const;
    static GroupState stateOf(PWNodeGroup& group);
    /** Where a node draws: its frame grown by `reach` and a pixel for filtering, on the
        screen; empty when it draws nothing. */
    Rect drawnRect(PWNodeTemplate& node, platform::CGSize reach) const;
    /** The group and whether it is shown, into the digest of the top-level groups. */
    static uint64_t mixGroup(uint64_t digest, const PWNodeGroup& group, bool shown);
    /** Walks the shown top-level groups; false when the list of groups or its visibility
        changed, or a walk met what it cannot name. */
    bool visitGroups(const Groups& groups);
    /** `rect` drawn again, but for what opaque nodes drawn after `drawnLast` cover. */
    void addDamage(const Rect& rect, uint32_t drawnLast);
    /** The node covers every pixel of its rectangle with opaque texels. */
    static bool occludes(const PWNodeTemplate& node);
    /** Joins overlapping rectangles, then the pairs whose union grows least, until kMaxRects. */
    void joinRects();
    void joinOverlapping();

    std::unordered_map<const PWNodeTemplate*, Seen> seen_;
    std::vector<CountedNode> counted_;
    std::vector<Occluder> occluders_;
    std::vector<PWNodeGroup*> changedKeepers_; // of this frame
    uint32_t order_ = 0;                    // drawing order while remembering
    uint64_t generation_ = 0;               // rememberings so far
    std::vector<Rect> pieces_, piecesLeft_; // addDamage's, kept for their capacity
    uint64_t groupsDigest_ = 0;
    platform::CGSize screen_;
    Rect screenRect_;
    bool valid_ = false;
    bool whole_ = true;
    std::vector<Rect> rects_;
};

} // namespace tonaro
