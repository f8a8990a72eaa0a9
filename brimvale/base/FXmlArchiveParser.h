#pragma once
// The element handler that builds an attribute tree from the XML archive vocabulary.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "brimvale/base/FXmlParser.h"

namespace Brimvale {

class CmContainer;
class FAttributes;
class FStream;
class FXmlInstance;
class FXmlReference;
class String;

/** Elements "int", "float", "string", "bin", "list", "member", "item" and "obj" add entries to the
    set of the current context; objects become placeholders kept in an object table, references are
    bound to them by bindReferences. Lives for one read. */
class FXmlArchiveParser final : public FXmlParser {
public:
    /** Context types. */
    static constexpr int32_t kObjectAttributes = 0;
    static constexpr int32_t kMember = 1;
    static constexpr int32_t kBinary = 2;
    static constexpr int32_t kIntList = 3;
    static constexpr int32_t kFloatList = 4;
    static constexpr int32_t kStringList = 5;
    static constexpr int32_t kObjectList = 6;
    static constexpr int32_t kSubList = 7;
    static constexpr int32_t kSubListItem = 8;
    static constexpr int32_t kDocument = 9;
    static constexpr int32_t kText = 10;

    /** The document context's pointer is the expected document element name; its set `target`. */
    FXmlArchiveParser(FStream* stream, FAttributes& target);
    ~FXmlArchiveParser() override;

    bool startElement(const char* name, CmContainer* attributes, bool empty, Context* context) override;
    void characters(const char* text, int32_t length, Context* context) override;

    bool documentSeen() const { return documentSeen_; }
    bool failed() const { return error_; }
    /** Gives every reference read the placeholder of its id as target. */
    void bindReferences();

private:
    /** The set of the context: the target in the document context; null when there is none. */
    FAttributes* setOf(Context* context) const;
    bool addNumber(const char* name, CmContainer* attributes, FAttributes* set, bool integer);
    bool addString(CmContainer* attributes, FAttributes* set);
    bool addBlock(CmContainer* attributes, FAttributes* set);
    bool addList(CmContainer* attributes, FAttributes* set);
    bool addMember(CmContainer* attributes, FAttributes* set);
    bool addItem(CmContainer* attributes, bool empty, Context* context);
    bool addObject(CmContainer* attributes, FAttributes* set, Context* context);
    bool otherElement(const char* name, Context* context);
    /** The value of the named attribute, or false when the element has none. */
    static bool attribute(CmContainer* attributes, const char* name, String& value);
    FXmlReference* newReference(int64_t id);
    void writeHex(const char* text, int32_t length, Context* context);

    FStream* stream_;
    FAttributes& target_;
    uint64_t wantedId_ = 0;
    std::unordered_map<int64_t, FXmlInstance*> objects_; // the first of an id; one reference each
    std::vector<FXmlReference*> references_;             // one reference each
    std::string collected_;                              // text of a string element
    int pendingNibble_ = -1;
    bool documentSeen_ = false;
    bool stop_ = false;
    bool error_ = false;
};

} // namespace Brimvale
