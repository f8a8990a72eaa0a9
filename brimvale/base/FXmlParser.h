#pragma once
// The callback-driven XML parser base.

#include <cstdint>


namespace Brimvale {

class CmContainer;

/** Reports element starts with their attribute lists (FXmlAttribute pairs) and the text between
    tags to a derived handler. This system has no XML tokenizer behind it: the parse operations
    read nothing and answer false. */
class FXmlParser {
public:
    /** What the handler is reading; `pointer`'s type depends on `type`. */
    struct Context {
        int32_t type;
        void* pointer;
    };

    virtual ~FXmlParser() = default;

    /** An element start; `empty` for an empty tag. False refuses the element. */
    virtual bool startElement(const char* name, CmContainer* attributes, bool empty, Context* context) = 0;
    /** True. */
    virtual bool acceptsDocument() { return true; }
    /** Text between tags; nothing here. */
    virtual void characters(const char* /*text*/, int32_t /*length*/, Context* /*context*/) {}
    /** Nothing. */
    virtual void endDocument() {}

    /** Parses the children of the current element with `context`: no tokenizer, false. */
    bool parseChildren(Context* context);
    /** Skips the current element: nothing. */
    void skipElement() {}
    /** Hands collected element text on: nothing, 0. */
    int32_t finishText(Context* context);

protected:
    FXmlParser() = default;
    FXmlParser(const FXmlParser&) = delete;
    FXmlParser& operator=(const FXmlParser&) = delete;
};

} // namespace Brimvale
