#include "Pixwell/Rendering/PWFrameDamage.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeinfo>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWFont.h"

namespace tonaro {

namespace {

/** Linear filtering and rounding may touch the pixel next to a node's frame. */
constexpr int kFilterMargin = 1;
/** Opaque nodes smaller than this (in pixels) are not looked at for what they cover. */
constexpr double kOccluderArea = 64 * 64;

uint64_t mix(uint64_t digest, uint64_t value) {
    digest ^= value + 0x9e3779b97f4a7c15ull + (digest << 6) + (digest >> 2);
    return digest;
}

PWFrameDamage::Rect intersection(const PWFrameDamage::Rect& a, const PWFrameDamage::Rect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PWFrameDamage::Rect unite(const PWFrameDamage::Rect& a, const PWFrameDamage::Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlap(const PWFrameDamage::Rect& a, const PWFrameDamage::Rect& b) {
    return !intersection(a, b).empty();
}

/** The union, an empty rectangle adding nothing. */
PWFrameDamage::Rect cover(const PWFrameDamage::Rect& a, const PWFrameDamage::Rect& b) {
    return a.empty() ? b : (b.empty() ? a : unite(a, b));
}

/** The frame of a node as a rectangle of positive size: a mirrored node (a negative width or
    height) runs from its origin the other way. */
platform::CGRect upright(platform::CGRect f) {
    if (f.size.width < 0) f.origin.x += f.size.width, f.size.width = -f.size.width;
    if (f.size.height < 0) f.origin.y += f.size.height, f.size.height = -f.size.height;
    return f;
}

/** How far past its frame a node that is neither turned nor scaled may draw: nothing for a
    plain node (its texture fills its frame); for a label its text, the text's width and height
    beyond the frame on every side with a line's height and the shadow's offset; for a slider
    its board and handle; nullopt for any other class, whose drawing is not known. */
std::optional<platform::CGSize> reachBeyondFrame(const PWNodeTemplate& node) {
    if (node.rotating() || node.scaling()) return std::nullopt;
    if (typeid(node) == typeid(PWNode)) return platform::CGSize{0, 0};
    if (typeid(node) == typeid(PWSlider)) return static_cast<const PWSlider&>(node).reachBeyondFrame();
    if (typeid(node) != typeid(PWLabel)) return std::nullopt;
    const auto& label = static_cast<const PWLabel&>(node);
    const std::shared_ptr<PWFont> font = label.font();
    const double line = font ? font->size() : 0;
    const platform::CGSize factor = label.shadowEnabled() ? label.shadowSizeFactor() : platform::CGSize{1, 1};
    const platform::CGPoint offset = label.shadowEnabled() ? label.shadowOffset() : platform::CGPoint{0, 0};
    const double scale = std::max({1.0, std::abs(factor.width), std::abs(factor.height)});
    return platform::CGSize{(label.textWidth() + line) * scale + std::abs(offset.x),
                            (label.textHeight() + line) * scale + std::abs(offset.y)};
}

} // namespace

int64_t PWFrameDamage::damagedArea() const {
    if (whole_) return screenRect_.area();
    int64_t area = 0;
    for (const Rect& rect : rects_)
        area += rect.area();
    return area;
}

void PWFrameDamage::collect(const Groups& groups, platform::CGSize screen, bool wholeRequested) {
    rects_.clear();
    whole_ = wholeRequested || !valid_ || screen.width != screen_.width || screen.height != screen_.height;
    screen_ = screen;
    screenRect_ = {0, 0, int(std::ceil(screen.width)), int(std::ceil(screen.height))};
    if (!whole_ && !visitGroups(groups)) whole_ = true;
    // Every remembered node is still in the tree unless a list changed, which the walk saw.
    if (!whole_ && !compareUncounted()) whole_ = true;
    if (!whole_ && !damageKeepers()) whole_ = true;
    changedKeepers_.clear();
    if (whole_) {
        rects_.clear();
        remember(groups);
        return;
    }
    joinRects();
}

uint64_t PWFrameDamage::mixGroup(uint64_t digest, const PWNodeGroup& group, bool shown) {
    digest = mix(digest, uint64_t(reinterpret_cast<uintptr_t>(&group)));
    return mix(digest, shown ? 1 : 2);
}

bool PWFrameDamage::visitGroups(const Groups& groups) {
    // Each group's visibility is read once, for the digest and the walk: the digest equal to the
    // remembered one, the walk covers the groups remembered, so it sees every list that changed.
    uint64_t digest = groups.size();
    bool known = true;
    for (const auto& group : groups) {
        const bool shown = group->visible();
        digest = mixGroup(digest, *group, shown);
        if (shown && known) known = visitGroup(*group);
    }
    return known && digest == groupsDigest_;
}

PWFrameDamage::GroupState PWFrameDamage::stateOf(PWNodeGroup& group) {
    GroupState state;
    state.frame = group.getAbsoluteFrame();
    state.color = group.getColor();
    state.visible = group.isVisible();
    state.transformed = group.rotating() || group.scaling();
    state.offScreenDrawn = group.renderOffScreenNodes();
    uint64_t digest = 0;
    group.forEachNode([&](const PWNodeTemplate& child) {
        digest = mix(digest, uint64_t(reinterpret_cast<uintptr_t>(&child)));
    });
    state.children = digest;
    return state;
}

PWFrameDamage::Rect PWFrameDamage::drawnRect(PWNodeTemplate& node, platform::CGSize reach) const {
    if (!node.isReallyVisible()) return {};
    const platform::CGRect f = upright(node.getAbsoluteFrame());
    const double rx = reach.width + kFilterMargin, ry = reach.height + kFilterMargin;
    const Rect rect{int(std::floor(f.origin.x - rx)), int(std::floor(f.origin.y - ry)),
                    int(std::ceil(f.origin.x + f.size.width + rx)),
                    int(std::ceil(f.origin.y + f.size.height + ry))};
    const Rect shown = intersection(rect, screenRect_);
    return shown.empty() ? Rect{} : shown;
}

void PWFrameDamage::remember(const Groups& groups) {
    // The entries are reused, so that a frame at rest allocates nothing; those of nodes gone
    // are dropped.
    ++generation_;
    counted_.clear();
    occluders_.clear();
    order_ = 0;
    // Only the groups shown, as the frames after it walk them: a hidden group's nodes may go
    // unseen by those walks, and none of them may stay remembered.
    uint64_t digest = groups.size();
    for (const auto& group : groups) {
        const bool shown = group->visible();
        digest = mixGroup(digest, *group, shown);
        if (shown) rememberNode(*group, nullptr);
    }
    groupsDigest_ = digest;
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.generation != generation_; });
    valid_ = true;
}

PWFrameDamage::Rect PWFrameDamage::keptRect(PWNodeGroup& group) const {
    if (!group.isReallyVisible()) return {};
    const PWPictureCache::Bounds bounds = group.keptPictureBounds();
    const platform::CGPoint origin = group.getAbsoluteFrame().origin;
    const Rect rect{int(std::floor(origin.x + bounds.left)) - kFilterMargin,
                    int(std::floor(origin.y + bounds.bottom)) - kFilterMargin,
                    int(std::ceil(origin.x + bounds.right)) + kFilterMargin,
                    int(std::ceil(origin.y + bounds.top)) + kFilterMargin};
    const Rect shown = intersection(rect, screenRect_);
    return shown.empty() ? Rect{} : shown;
}

const PWFrameDamage::Seen& PWFrameDamage::rememberNode(PWNodeTemplate& node, PWNodeGroup* keeper) {
    Seen& seen = seen_[&node];
    seen = Seen{};
    seen.changes = node.drawingChanges(); // first: a change made while reading shows next frame
    seen.keeper = keeper;
    seen.drawnLast = ++order_;
    seen.generation = generation_;
    if (auto* group = dynamic_cast<PWNodeGroup*>(&node)) {
        seen.isGroup = true;
        seen.group = stateOf(*group);
        // A kept picture holds its children's drawing inside its bounds, drawn directly or not.
        const bool keeps = group->picture() && !seen.group.transformed;
        seen.bounded = true;
        seen.rect = {};
        group->forEachNode([&](PWNodeTemplate& child) {
            const Seen& drawn = rememberNode(child, keeps ? group : keeper);
            seen.bounded = seen.bounded && drawn.bounded;
            seen.rect = cover(seen.rect, drawn.rect);
        });
        if (keeps) {
            seen.bounded = true;
            seen.rect = keptRect(*group);
        }
        seen.drawnLast = order_;
        return seen;
    }
    const PWNodeGroup* parent = node.parentGroup();
    if (node.offScreen() && parent && !parent->renderOffScreenNodes()) {
        // Its group leaves it out this frame: it draws nothing, wherever its drawing reaches.
        seen.bounded = true;
        seen.rect = {};
        if (node.countsDrawingChanges()) counted_.push_back({&node, {}, false});
        return seen;
    }
    seen.occluder = occludes(node);
    if (seen.occluder) {
        const platform::CGRect f = upright(node.getAbsoluteFrame());
        occluders_.push_back({order_, intersection({int(std::ceil(f.origin.x)), int(std::ceil(f.origin.y)),
                                                    int(std::floor(f.origin.x + f.size.width)),
                                                    int(std::floor(f.origin.y + f.size.height))},
                                                   screenRect_)});
    }
    const std::optional<platform::CGSize> reach = reachBeyondFrame(node);
    seen.bounded = reach.has_value();
    seen.rect = reach ? drawnRect(node, *reach) : Rect{};
    if (node.countsDrawingChanges()) {
        CountedNode counted{&node, {}, false};
        counted.named = node.addUncountedKey(counted.uncounted);
        counted_.push_back(counted);
    }
    return seen;
}

bool PWFrameDamage::misses(const PWNodeTemplate& node, const Rect& clip) const {
    const auto found = seen_.find(&node);
    return found != seen_.end() && found->second.bounded && !overlap(found->second.rect, clip);
}

bool PWFrameDamage::visitGroup(PWNodeGroup& group) {
    const auto found = seen_.find(&group);
    if (found == seen_.end() || !found->second.isGroup) return false;
    Seen& seen = found->second;
    const uint64_t changes = group.drawingChanges();
    if (changes == seen.changes) return true;
    if (!(stateOf(group) == seen.group)) return false;
    seen.changes = changes;
    bool known = true;
    group.forEachNode([&](PWNodeTemplate& child) {
        auto* childGroup = dynamic_cast<PWNodeGroup*>(&child);
        known = known && (childGroup ? visitGroup(*childGroup) : visitLeaf(child));
    });
    return known;
}

bool PWFrameDamage::visitLeaf(PWNodeTemplate& node) {
    const auto found = seen_.find(&node);
    if (found == seen_.end() || found->second.isGroup) return false;
    Seen& seen = found->second;
    const uint64_t changes = node.drawingChanges();
    if (changes == seen.changes) return true;
    seen.changes = changes;
    return damageLeaf(node, seen);
}

bool PWFrameDamage::damageLeaf(PWNodeTemplate& node, Seen& seen) {
    const std::optional<platform::CGSize> reach = reachBeyondFrame(node);
    if (!reach) {
        // The picture's bounds are read once the walk has let go of the children's locks.
        if (!seen.keeper) return false;
        if (std::find(changedKeepers_.begin(), changedKeepers_.end(), seen.keeper) == changedKeepers_.end())
            changedKeepers_.push_back(seen.keeper);
        return true;
    }
    const Rect now = drawnRect(node, *reach);
    if (seen.occluder) return false; // what it covers changes
    addDamage(seen.rect, seen.drawnLast);
    addDamage(now, seen.drawnLast);
    seen.rect = now;
    widenAncestors(node, now);
    return true;
}

bool PWFrameDamage::damageKeepers() {
    for (PWNodeGroup* keeper : changedKeepers_) {
        const auto found = seen_.find(keeper);
        if (found == seen_.end()) return false;
        const Rect now = keptRect(*keeper);
        addDamage(found->second.rect, found->second.drawnLast);
        addDamage(now, found->second.drawnLast);
        found->second.rect = now;
        widenAncestors(*keeper, now);
    }
    return true;
}

void PWFrameDamage::widenAncestors(const PWNodeTemplate& node, const Rect& rect) {
    for (const PWNodeTemplate* parent = node.parentGroup(); parent; parent = parent->parentGroup()) {
        const auto above = seen_.find(parent);
        if (above == seen_.end()) return;
        above->second.rect = cover(above->second.rect, rect);
    }
}

bool PWFrameDamage::compareUncounted() {
    for (CountedNode& counted : counted_) {
        PWNodeTemplate& node = *counted.node;
        // Cheapest tests first: most listed nodes lie off the screen. One not shown now shows
        // again by a counted change.
        if (node.offScreen() || !node.visible() || !node.isReallyVisible()) continue;
        PWPictureCache::Key key;
        const bool named = node.addUncountedKey(key);
        const bool same = named && counted.named && key == counted.uncounted;
        counted.uncounted = key;
        counted.named = named;
        if (same) continue;
        const auto found = seen_.find(&node);
        if (found == seen_.end() || !damageLeaf(node, found->second)) return false;
    }
    return true;
}

void PWFrameDamage::addDamage(const Rect& rect, uint32_t drawnLast) {
    std::vector<Rect>& pieces = pieces_;
    pieces.assign(1, rect);
    for (const Occluder& occluder : occluders_) {
        if (occluder.order <= drawnLast) continue;
        std::vector<Rect>& left = piecesLeft_;
        left.clear();
        for (const Rect& piece : pieces) {
            const Rect hidden = intersection(piece, occluder.covered);
            if (hidden.empty()) {
                left.push_back(piece);
                continue;
            }
            // The parts of the piece below, above, left and right of what is hidden.
            const Rect parts[] = {{piece.x0, piece.y0, piece.x1, hidden.y0},
                                  {piece.x0, hidden.y1, piece.x1, piece.y1},
                                  {piece.x0, hidden.y0, hidden.x0, hidden.y1},
                                  {hidden.x1, hidden.y0, piece.x1, hidden.y1}};
            for (const Rect& part : parts)
                if (!part.empty()) left.push_back(part);
        }
        pieces.swap(left);
    }
    for (const Rect& piece : pieces)
        if (!piece.empty()) rects_.push_back(piece);
}

bool PWFrameDamage::occludes(const PWNodeTemplate& node) {
    if (typeid(node) != typeid(PWNode) || node.rotating() || node.scaling()) return false;
    const auto& plain = static_cast<const PWNode&>(node);
    if (!plain.opaque() || plain.applySpecialBlendFunction() || !plain.isReallyVisible()) return false;
    for (const PWNodeTemplate* n = &node; n; n = n->parentGroup())
        if (n->getAlpha() < 1.0f) return false;
    const platform::CGSize& size = node.size();
    return std::abs(size.width * size.height) >= kOccluderArea;
}

void PWFrameDamage::joinOverlapping() {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects_.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j)
                if (overlap(rects_[i], rects_[j])) {
                    rects_[i] = unite(rects_[i], rects_[j]);
                    rects_.erase(rects_.begin() + std::ptrdiff_t(j));
                    joined = true;
                    break;
                }
    }
}

void PWFrameDamage::joinRects() {
    joinOverlapping();
    // The pair whose union adds the fewest pixels, until few enough remain.
    while (rects_.size() > kMaxRects) {
        size_t bestI = 0, bestJ = 1;
        int64_t bestGrowth = INT64_MAX;
        for (size_t i = 0; i < rects_.size(); ++i)
            for (size_t j = i + 1; j < rects_.size(); ++j) {
                const int64_t growth =
                    unite(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        rects_[bestI] = unite(rects_[bestI], rects_[bestJ]);
        rects_.erase(rects_.begin() + std::ptrdiff_t(bestJ));
        joinOverlapping(); // the union may overlap a third rectangle
    }
}

} // namespace tonaro
