/*
 * Picks the order list out of a stream of YAML events without building a document tree. The node
 * events pass through Node, which uses the stack of open collections in fLevels to tell keys,
 * values and list elements apart. Names gather in fDocumentOrder and reach fOrder only at the
 * document's end.
 */
#include "quarvilib/foundation/files/ItemOrderEvents.h"

#include "quarvilib/foundation/files/FixedText.h"

namespace qrQuarviV12_6_0_140::FM {
namespace {

constexpr const char* kOrderKey = "List Order";

} // namespace

void ItemOrderEvents::OnDocumentStart(const YAML::Mark&) {
    fLevels.clear();
    fKeyIsOrder = false;
    fDocumentHasOrder = false;
    fDocumentOrder.clear();
}

void ItemOrderEvents::OnDocumentEnd() {
    // A document without a list leaves an earlier document's result standing, and one broken off
    // midway never gets here.
    if (!fDocumentHasOrder) return;
    fFound = true;
    fOrder = std::move(fDocumentOrder);
}

void ItemOrderEvents::OnNull(const YAML::Mark&, YAML::anchor_t anchor) {
    Anchor(anchor, std::nullopt);
    Node(Kind::Other, {});
}

void ItemOrderEvents::OnAlias(const YAML::Mark&, YAML::anchor_t anchor) {
    // An alias of a map, sequence or null counts as Other, so it cannot supply the list itself,
    // and as a list element it gives an empty name.
    const auto it = fAnchors.find(anchor);
    if (it != fAnchors.end() && it->second)
        Node(Kind::Scalar, *it->second);
    else
        Node(Kind::Other, {});
}

void ItemOrderEvents::OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                               const std::string& value) {
    Anchor(anchor, value);
    Node(Kind::Scalar, value);
}

void ItemOrderEvents::OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                                      YAML::EmitterStyle::value) {
    Anchor(anchor, std::nullopt);
    Node(Kind::Sequence, {});
}

void ItemOrderEvents::OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                                 YAML::EmitterStyle::value) {
    Anchor(anchor, std::nullopt);
    Node(Kind::Map, {});
}

void ItemOrderEvents::OnSequenceEnd() {
    if (!fLevels.empty()) fLevels.pop_back();
}

void ItemOrderEvents::OnMapEnd() {
    if (!fLevels.empty()) fLevels.pop_back();
}

void ItemOrderEvents::Node(Kind kind, const std::string& text) {
    bool startsOrder = false;
    if (!fLevels.empty()) {
        Level& top = fLevels.back();
        if (fLevels.size() == 1 && top.map) {
            // The document's own map: keys and values alternate.
            if (top.items % 2 == 0) {
                fKeyIsOrder = kind == Kind::Scalar && text == kOrderKey;
            } else {
                // For "List Order: [b, a]" the key arrives at count 0 and sets fKeyIsOrder, and
                // the sequence arrives at count 1 and starts the list. A second such key in the
                // same document is ignored.
                startsOrder = fKeyIsOrder && kind == Kind::Sequence && !fDocumentHasOrder;
                fKeyIsOrder = false;
            }
        } else if (top.orderList) {
            // Every direct element takes a place: [a, {x: y}, b] gives "a", "" and "b", as x and y
            // belong to the inner map's level.
            fDocumentOrder.emplace_back();
            if (kind == Kind::Scalar) AssignFixedText(fDocumentOrder.back(), text);
        }
        ++top.items;
    }
    if (kind == Kind::Map || kind == Kind::Sequence) fLevels.push_back({kind == Kind::Map, 0, startsOrder});
    if (startsOrder) fDocumentHasOrder = true;
}

void ItemOrderEvents::Anchor(YAML::anchor_t anchor, std::optional<std::string> scalar) {
    if (anchor != YAML::NullAnchor) fAnchors[anchor] = std::move(scalar);
}

} // namespace qrQuarviV12_6_0_140::FM
