#pragma once
// Reads the order list of an order file from the YAML parser's events (included by the order
// file code only).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <yaml-cpp/eventhandler.h>

#include "quarvilib/foundation/files/ZCStFolderIterator.h"

namespace qrQuarviV12_6_0_140::FM {

/** Takes from each document that is a map the sequence under its key "List Order": each
    scalar element a name (cut at 255), any other element an empty name. The last document
    that has one gives the list. Aliases of scalars read as the scalar. */
class ItemOrderEvents final : public YAML::EventHandler {
public:
    /** Whether a document held an order list. */
    bool Found() const { return fFound; }
    const ZTItemOrderList& Order() const { return fOrder; }

    void OnDocumentStart(const YAML::Mark&) override;
    void OnDocumentEnd() override;
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override;
    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override;
    void OnScalar(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override;
    void OnSequenceStart(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value style) override;
    void OnSequenceEnd() override;
    void OnMapStart(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value style) override;
    void OnMapEnd() override;

private:
    enum class Kind { Scalar, Other, Map, Sequence };
    struct Level {
        bool map;
        std::size_t items = 0;
        bool orderList = false;
    };

    /** One node of the document, or the start of a collection. */
    void Node(Kind kind, const std::string& text);
    void Anchor(YAML::anchor_t anchor, std::optional<std::string> scalar);

    std::vector<Level> fLevels;
    bool fKeyIsOrder = false;
    bool fDocumentHasOrder = false;
    ZTItemOrderList fDocumentOrder;
    bool fFound = false;
    ZTItemOrderList fOrder;
    std::map<YAML::anchor_t, std::optional<std::string>> fAnchors; // the scalar of each anchor, if one
};

} // namespace qrQuarviV12_6_0_140::FM
