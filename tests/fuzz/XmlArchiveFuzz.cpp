// The base library's XML attribute archives: the element handler fed element starts, their
// attributes and text as a tokenizer would deliver them, decoded from the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "brimvale/base/CmArray.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FXmlArchiveParser.h"
#include "brimvale/base/FXmlAttribute.h"
#include "brimvale/base/String.h"

namespace {

using namespace Brimvale;

constexpr const char* kElements[] = {"doc", "int", "float", "string", "bin", "list", "member", "item", "obj", "other"};
constexpr const char* kAttributes[] = {"name", "value", "type", "class", "ID", "wide", "size", "count"};
constexpr size_t kMaxAttributes = 8;

/** Reads the input front to back; past its end every read answers 0 or nothing. */
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return at_ >= size_; }
    uint8_t byte() { return atEnd() ? 0 : data_[at_++]; }
    /** A length byte, then that many bytes. */
    std::string text() {
        const size_t length = byte();
        std::string s;
        while (s.size() < length && !atEnd()) s.push_back(char(byte()));
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

CmArray* attributesFrom(Input& in) {
    auto* list = new CmArray;
    list->setOwnership(CmContainer::kOwning);
    const size_t count = in.byte() % (kMaxAttributes + 1);
    for (size_t i = 0; i < count; ++i) {
        const char* name = kAttributes[in.byte() % std::size(kAttributes)];
        list->add(new FXmlAttribute(String(name), String(in.text().c_str())));
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    FAttributes target;
    char expected[] = "doc";
    FXmlArchiveParser parser(nullptr, target);
    FXmlParser::Context document{FXmlArchiveParser::kDocument, expected};
    while (!in.atEnd()) {
        const uint8_t op = in.byte();
        if (op & 1) {
            const std::string text = in.text();
            parser.characters(text.data(), int32_t(text.size()), &document);
            continue;
        }
        const char* element = kElements[((op >> 1) & 0x3F) % std::size(kElements)];
        CmArray* attributes = attributesFrom(in);
        parser.startElement(element, attributes, (op & 0x80) != 0, &document);
        attributes->release();
    }
    parser.bindReferences();
    return 0;
}
