/*
 * Turns element starts and text into entries of an attribute tree. startElement finds the set of
 * the current context and picks a handler by element name. A handler for an element with content
 * makes a new object, passes it to parseChildren in a context of its own and then hands it to the
 * enclosing set or list, while characters delivers string text and hex digits into such a context.
 * Object records and references are also kept in two tables, so that bindReferences can join them
 * by id once everything is read; the destructor gives the tables' references back.
 */
#include "brimvale/base/FXmlArchiveParser.h"

#include <cstring>

#include "brimvale/base/CmContainer.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FFloatList.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObjectList.h"
#include "brimvale/base/FStringList.h"
#include "brimvale/base/FSubList.h"
#include "brimvale/base/FXmlAttribute.h"
#include "brimvale/base/FXmlInstance.h"
#include "brimvale/base/FXmlReference.h"
#include "brimvale/base/String.h"

namespace Brimvale {

namespace {

// Replaces an empty or null text by "", so callers can pass the result straight to strcmp and the
// scanners. The pointer may belong to `value`, which has to outlive its use.
const char* text8(const String& value) {
    const char* text = value.isEmpty() ? nullptr : value.text8();
    return text != nullptr ? text : "";
}

bool isAscii(const char* text) {
    for (; *text != 0; ++text) {
        // The cast matters where char is signed: byte 0xC3 would be -61 there and pass as ASCII.
        if (static_cast<unsigned char>(*text) >= 128) return false;
    }
    return true;
}

// Value 0 to 15 of a hex digit in either case, -1 for other characters: 'c' gives 99 - 97 + 10 =
// 12.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

FXmlArchiveParser::FXmlArchiveParser(FStream* stream, FAttributes& target) : stream_(stream), target_(target) {
    (void)stream_;
}

FXmlArchiveParser::~FXmlArchiveParser() {
    // Only the tables' own references go here; entries handed to the tree hold theirs and outlive
    // the parser.
    for (auto& [id, instance] : objects_)
        instance->release();
    for (FXmlReference* reference : references_)
        reference->release();
}

// Linear search in which the first pair of that name wins. `value` is untouched when nothing
// matches, so callers see the empty string they passed in.
bool FXmlArchiveParser::attribute(CmContainer* attributes, const char* name, String& value) {
    if (attributes == nullptr) return false;
    for (int32_t i = 0; i < attributes->count(); ++i) {
        auto* pair = dynamic_cast<FXmlAttribute*>(attributes->at(i));
        if (pair != nullptr && std::strcmp(text8(pair->name()), name) == 0) {
            value.assign(pair->value());
            return true;
        }
    }
    return false;
}

// Null for list, binary and text contexts, which is how a named element such as "int" directly
// inside a list gets refused by its handler.
FAttributes* FXmlArchiveParser::setOf(Context* context) const {
    if (context == nullptr) return nullptr;
    if (context->type == kDocument) return &target_;
    if (context->type != kObjectAttributes && context->type != kMember && context->type != kSubListItem)
        return nullptr;
    // Contexts store objects as CmObject* before the conversion to void*, so the way back must go
    // through CmObject* too; dynamic_cast then finds the real type. A new context type has to keep
    // to this.
    return dynamic_cast<FAttributes*>(static_cast<CmObject*>(context->pointer));
}

FXmlReference* FXmlArchiveParser::newReference(int64_t id) {
    auto* reference = new FXmlReference(id);
    // This extra reference belongs to references_; the one from creation passes to the caller, who
    // gives it to a set or list or releases it.
    reference->retain();
    references_.push_back(reference);
    return reference;
}

// Runs after the whole document because an object may follow the references to it. A reference
// whose id has no record is left unbound.
void FXmlArchiveParser::bindReferences() {
    for (FXmlReference* reference : references_) {
        auto found = objects_.find(reference->id());
        if (found != objects_.end()) reference->bind(found->second);
    }
}

bool FXmlArchiveParser::startElement(const char* name, CmContainer* attributes, bool empty, Context* context) {
    if (stop_) return true;
    if (name == nullptr || context == nullptr) return false;
    // May be null here; the handlers that need a set check it themselves.
    FAttributes* set = setOf(context);
    if (std::strcmp(name, "int") == 0) return addNumber(name, attributes, set, true);
    if (std::strcmp(name, "float") == 0) return addNumber(name, attributes, set, false);
    if (std::strcmp(name, "string") == 0) return addString(attributes, set);
    if (std::strcmp(name, "bin") == 0) return addBlock(attributes, set);
    if (std::strcmp(name, "list") == 0) return addList(attributes, set);
    if (std::strcmp(name, "member") == 0) return addMember(attributes, set);
    if (std::strcmp(name, "item") == 0) return addItem(attributes, empty, context);
    if (std::strcmp(name, "obj") == 0) return addObject(attributes, set, context);
    if (std::strcmp(name, "rootObjects") == 0 || std::strcmp(name, "root") == 0) return true;
    // The document name is compared last, so it has to differ from the words above: "root" would
    // be accepted without setting documentSeen_.
    return otherElement(name, context);
}

bool FXmlArchiveParser::otherElement(const char* name, Context* context) {
    // An unknown element inside the document is refused without marking the read as failed; only a
    // wrong document element sets error_.
    if (context->type != kDocument) return false;
    const auto* expected = static_cast<const char*>(context->pointer);
    if (expected != nullptr && std::strcmp(name, expected) == 0) {
        documentSeen_ = true;
        return true;
    }
    error_ = true;
    return false;
}

bool FXmlArchiveParser::addNumber(const char* /*element*/, CmContainer* attributes, FAttributes* set, bool integer) {
    if (set == nullptr) return false;
    String name;
    String value;
    const bool hasValue = attribute(attributes, "value", value);
    // A nameless number is accepted but not stored; a named one without a value is stored as 0.
    if (!attribute(attributes, "name", name)) return true;
    const ConstString text(text8(value));
    if (integer) {
        int64_t number = 0;
        if (hasValue) text.scanInt64(number, 0, true);
        set->entries_.setInt(text8(name), number, FStringIDAttribute::kAdd);
    } else {
        double number = 0;
        if (hasValue) text.scanFloat(number, 0, true);
        set->entries_.setFloat(text8(name), number, FStringIDAttribute::kAdd);
    }
    return true;
}

// Takes the text from the "value" attribute or, without one, from the element's content, and
// decides between 8-bit and 16-bit storage.
bool FXmlArchiveParser::addString(CmContainer* attributes, FAttributes* set) {
    if (set == nullptr) return false;
    String name;
    if (!attribute(attributes, "name", name)) return true;
    String flag;
    const bool wide = attribute(attributes, "wide", flag) && (std::strcmp(text8(flag), "true") == 0 ||
                                                              std::strcmp(text8(flag), "1") == 0);
    String value;
    const bool fromAttribute = attribute(attributes, "value", value);
    if (!fromAttribute) {
        // The buffer is shared by all string elements, so text of an earlier one must go first.
        collected_.clear();
        Context text{kText, &collected_};
        parseChildren(&text);
        value.assign(collected_.c_str());
    }
    auto& entries = set->entries_;
    if (value.isWide()) {
        entries.setString16(text8(name), value.text16(), false, FStringIDAttribute::kAdd);
        return true;
    }
    const char* bytes = text8(value);
    // 8-bit storage needs all three: text from the attribute, no wide flag, pure ASCII. So
    // value="abc" stays 8-bit, while the same text with wide="1" or as element content becomes
    // 16-bit.
    if (fromAttribute && !wide && isAscii(bytes)) {
        entries.setString8(text8(name), bytes, false, FStringIDAttribute::kAdd);
        return true;
    }
    String converted;
    if (wide) {
        // The wide flag marks the bytes as UTF-8; unflagged bytes are assigned as they are and
        // widened below.
        converted.fromUTF8(bytes);
    } else {
        converted.assign(bytes);
    }
    converted.toWideString(0);
    // An empty string is stored as u"" and not as a null pointer.
    const char16_t* units = converted.isEmpty() ? u"" : converted.text16();
    entries.setString16(text8(name), units != nullptr ? units : u"", false, FStringIDAttribute::kAdd);
    return true;
}

bool FXmlArchiveParser::addBlock(CmContainer* attributes, FAttributes* set) {
    String name;
    // Unlike numbers and strings, a block without a name is refused.
    if (set == nullptr || !attribute(attributes, "name", name)) return false;
    auto* block = new FMemoryStream;
    Context data{kBinary, static_cast<CmObject*>(block)};
    // Half a byte left over from an earlier block must not join the first digit of this one.
    pendingNibble_ = -1;
    parseChildren(&data);
    // The set takes over the creation reference, so the block is not released here.
    set->entries_.setObject(text8(name), block, FAttributes::kOwned, FStringIDAttribute::kAdd);
    return true;
}

// Creates the list class that "type" names and reads the items under the matching context type,
// which addItem relies on to choose the item form.
bool FXmlArchiveParser::addList(CmContainer* attributes, FAttributes* set) {
    String name;
    String type;
    if (set == nullptr || !attribute(attributes, "name", name) || !attribute(attributes, "type", type)) return false;
    const char* kind = text8(type);
    FAttrList* list = nullptr;
    int32_t contextType = 0;
    if (std::strcmp(kind, "int") == 0) {
        list = new FIntList;
        contextType = kIntList;
    } else if (std::strcmp(kind, "float") == 0) {
        list = new FFloatList;
        contextType = kFloatList;
    } else if (std::strcmp(kind, "string") == 0) {
        list = new FStringList(true);
        contextType = kStringList;
    } else if (std::strcmp(kind, "obj") == 0) {
        list = new FObjectList(true);
        contextType = kObjectList;
    } else if (std::strcmp(kind, "list") == 0) {
        list = new FSubList;
        contextType = kSubList;
    } else {
        // An unknown list type is accepted but leaves no entry.
        return true;
    }
    Context items{contextType, static_cast<CmObject*>(list)};
    parseChildren(&items);
    set->entries_.setObject(text8(name), list, FAttributes::kOwned, FStringIDAttribute::kAdd);
    return true;
}

bool FXmlArchiveParser::addMember(CmContainer* attributes, FAttributes* set) {
    if (set == nullptr) return false;
    String name;
    if (!attribute(attributes, "name", name)) return true;
    auto* member = new FAttributes;
    Context children{kMember, static_cast<CmObject*>(member)};
    parseChildren(&children);
    set->entries_.setObject(text8(name), member, FAttributes::kOwned);
    return true;
}

bool FXmlArchiveParser::addItem(CmContainer* attributes, bool empty, Context* context) {
    // The cast comes before the type check, but the pointer is used only in the list cases, where
    // it really is a CmObject.
    auto* list = static_cast<CmObject*>(context->pointer);
    String value;
    const bool hasValue = attribute(attributes, "value", value);
    switch (context->type) {
    case kIntList:
    case kFloatList: {
        // Value items must be empty tags; only sub-list items have content. A missing value adds
        // 0.
        if (!empty) return false;
        const ConstString text(text8(value));
        if (auto* integers = dynamic_cast<FIntList*>(list)) {
            int64_t number = 0;
            if (hasValue) text.scanInt64(number, 0, true);
            integers->add(number);
        } else if (auto* numbers = dynamic_cast<FFloatList*>(list)) {
            double number = 0;
            if (hasValue) text.scanFloat(number, 0, true);
            numbers->add(number);
        }
        return true;
    }
    case kStringList: {
        auto* texts = dynamic_cast<FStringList*>(list);
        if (!empty || texts == nullptr) return false;
        value.toWideString(0);
        // `value` is local, so the list gets the result of copyText and not a pointer into it.
        texts->add(FStringList::copyText(value.isEmpty() ? u"" : value.text16()));
        return true;
    }
    case kObjectList: {
        auto* objects = dynamic_cast<FObjectList*>(list);
        int64_t id = 0;
        // Id 0 means "no object" and is refused, as is text that does not scan as a number.
        if (!empty || objects == nullptr || !ConstString(text8(value)).scanInt64(id, 0, true) || id == 0) return false;
        objects->add(newReference(id));
        return true;
    }
    case kSubList: {
        auto* sets = dynamic_cast<FSubList*>(list);
        if (empty || sets == nullptr) return false;
        auto* item = new FAttributes;
        Context children{kSubListItem, static_cast<CmObject*>(item)};
        parseChildren(&children);
        sets->add(item);
        return true;
    }
    default:
        return false;
    }
}

// With "class" the element is a record and becomes an FXmlInstance; with only "name" it is a
// reference to a record elsewhere; with neither, or without a nonzero ID, it is accepted and
// ignored.
bool FXmlArchiveParser::addObject(CmContainer* attributes, FAttributes* set, Context* context) {
    if (attributes == nullptr || attributes->count() == 0) return true;
    String idText;
    uint64_t id = 0;
    // The id is read unsigned but keyed as signed 64-bit: 18446744073709551615 becomes -1.
    if (attribute(attributes, "ID", idText)) ConstString(text8(idText)).scanUInt64(id, 0, true);
    if (id == 0) return true;
    String className;
    String name;
    const bool named = attribute(attributes, "name", name);
    auto* objects = context->type == kObjectList ? dynamic_cast<FObjectList*>(static_cast<CmObject*>(context->pointer))
                                                 : nullptr;
    CmObject* placeholder = nullptr;
    if (attribute(attributes, "class", className)) {
        if (wantedId_ != 0 && id != wantedId_) return true; // skipped
        auto* stored = new FAttributes;
        Context children{kObjectAttributes, static_cast<CmObject*>(stored)};
        parseChildren(&children);
        auto* instance = new FXmlInstance(int64_t(id), text8(className), stored);
        // The first record of an id keeps its place and the table then adds its own reference; a
        // later duplicate still goes into the tree but is no target for references. Children are
        // parsed before this, so nested records enter first.
        if (objects_.emplace(int64_t(id), instance).second) instance->retain();
        placeholder = instance;
    } else if (named) {
        placeholder = newReference(int64_t(id));
    } else {
        return true;
    }
    // The creation reference goes to exactly one place: the named entry, the object list, or the
    // release below.
    if (set != nullptr && named) {
        set->entries_.setObject(text8(name), placeholder, FAttributes::kOwned, FStringIDAttribute::kAdd);
    } else if (objects != nullptr) {
        objects->add(placeholder);
    } else {
        placeholder->release(); // kept only in the table
    }
    return true;
}

void FXmlArchiveParser::characters(const char* text, int32_t length, Context* context) {
    if (context == nullptr) return;
    if (context->type == kText && text != nullptr && length > 0) {
        static_cast<std::string*>(context->pointer)->append(text, size_t(length));
    } else if (context->type == kBinary) {
        writeHex(text, length, context);
    }
}

void FXmlArchiveParser::writeHex(const char* text, int32_t length, Context* context) {
    auto* block = dynamic_cast<FMemoryStream*>(static_cast<CmObject*>(context->pointer));
    if (block == nullptr) return;
    // A zero length ends the data: the block is rewound for reading and an unpaired last digit is
    // dropped.
    if (length == 0) {
        block->rewind();
        pendingNibble_ = -1;
        return;
    }
    for (int32_t i = 0; text != nullptr && i < length; ++i) {
        const int digit = hexDigit(text[i]);
        // Other characters, such as line breaks, are skipped, even between the two digits of a
        // byte.
        if (digit < 0) continue;
        if (pendingNibble_ < 0) {
            pendingNibble_ = digit;
            continue;
        }
        // High digit first: '4' then 'F' gives 4 << 4 | 15 = 0x4F. The first digit waits in
        // pendingNibble_, so a pair may be split across two calls.
        const uint8_t byte = uint8_t(pendingNibble_ << 4 | digit);
        block->writeRaw(&byte, 1);
        pendingNibble_ = -1;
    }
}

} // namespace Brimvale
