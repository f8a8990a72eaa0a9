/*
 * Exercises the XML archive and, in more detail, the parser behind it. The parser tests feed no
 * XML text: they call startElement and characters directly, each time with a context that pairs a
 * state with the object being filled. The document context leads to the target attribute set,
 * while the list and binary contexts carry their own container. Object references are collected as
 * placeholders first and resolved by a separate bindReferences call.
 */
#include "brimvale/base/FXmlArchive.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "brimvale/base/Buffer.h"
#include "brimvale/base/BufferPool.h"
#include "brimvale/base/CmArray.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FIntList.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/FObjectList.h"
#include "brimvale/base/FXmlArchiveParser.h"
#include "brimvale/base/FXmlAttribute.h"
#include "brimvale/base/FXmlInstance.h"
#include "brimvale/base/FXmlReference.h"
#include "brimvale/base/String.h"

using namespace Brimvale;

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

/** An element's attribute list as a parser hands it over. */
CmArray* attributesOf(Pairs pairs) {
    auto* list = new CmArray;
    // The list has to own its entries, so that releasing it also frees the attributes created
    // below.
    list->setOwnership(CmContainer::kOwning);
    for (const auto& [name, value] : pairs)
        list->add(new FXmlAttribute(String(name), String(value)));
    return list;
}

// Plays the part of the XML parser for one start tag. The attribute list is released as soon as
// the call returns, so the archive parser has to copy any name or value it wants to keep.
bool start(FXmlArchiveParser& parser, const char* element, Pairs pairs, bool empty, FXmlParser::Context& context) {
    CmArray* attributes = attributesOf(pairs);
    const bool answer = parser.startElement(element, attributes, empty, &context);
    attributes->release();
    return answer;
}

} // namespace

TEST(FXmlArchive, ReadTextAnswersFalseAndLeavesTheTargetUnchanged) {
    auto* stream = new FMemoryStream;
    const char text[] = "<doc><int name=\"a\" value=\"1\"/></doc>";
    // Leaves out the terminating zero, which is not part of the document.
    stream->writeRaw(text, int32_t(sizeof text - 1));
    stream->rewind();
    FAttributes target;
    // An entry present beforehand reveals both a cleared target and an added attribute: in either
    // case the count would no longer be 1.
    target.setInt("kept", 1);
    {
        // The inner scope destroys the archive while the stream it was given is still held.
        FXmlArchive archive(stream, 0);
        EXPECT_FALSE(archive.readText("doc", target));
    }
    EXPECT_EQ(target.countAttributes(), 1);
    stream->release();
}

TEST(FXmlArchive, DestroyingAnArchiveEmptiesTheBufferPool) {
    Buffer buffer(64);
    // The pool is shared by the whole process, so an archive's destruction also drops buffers that
    // other code gave back. The archive here has no stream and does no work, which leaves its
    // destructor as the cause.
    BufferPool::shared().giveBack(buffer);
    ASSERT_GT(BufferPool::shared().count(), 0);
    { FXmlArchive archive(nullptr, 0); }
    EXPECT_EQ(BufferPool::shared().count(), 0);
}

TEST(FXmlArchiveParser, ElementsAddEntriesToTheSetOfTheirContext) {
    FAttributes target;
    FXmlArchiveParser parser(nullptr, target);
    // A writable array, because the context's pointer is not const and a string literal would not
    // convert to it. In the document state it holds the expected root element name.
    char expected[] = "doc";
    FXmlParser::Context document{FXmlArchiveParser::kDocument, expected};

    EXPECT_TRUE(start(parser, "doc", {}, false, document));
    EXPECT_TRUE(parser.documentSeen());
    // Leading blanks are skipped and reading stops at the first non-digit, so "  42x" gives 42.
    EXPECT_TRUE(start(parser, "int", {{"name", "n"}, {"value", "  42x"}}, true, document));
    EXPECT_TRUE(start(parser, "int", {{"name", "n"}, {"value", "7"}}, true, document)); // added, not replaced
    EXPECT_TRUE(start(parser, "float", {{"name", "f"}, {"value", "2.5"}}, true, document));
    EXPECT_TRUE(start(parser, "int", {{"value", "1"}}, true, document)); // no name: nothing
    EXPECT_TRUE(start(parser, "string", {{"name", "ascii"}, {"value", "plain"}}, true, document));
    // The wide mark makes the parser decode the value as UTF-8: the two bytes C3 A9 become the
    // single character U+00E9.
    EXPECT_TRUE(start(parser, "string", {{"name", "utf8"}, {"value", "\xC3\xA9"}, {"wide", "1"}}, true, document));
    EXPECT_TRUE(start(parser, "string", {{"name", "content"}}, false, document)); // no text collected
    EXPECT_FALSE(start(parser, "bin", {}, false, document));
    EXPECT_FALSE(start(parser, "list", {{"name", "l"}}, false, document));
    // A list of another type is accepted but adds nothing, whereas the list without a type was
    // refused.
    EXPECT_TRUE(start(parser, "list", {{"name", "l"}, {"type", "other"}}, false, document));
    EXPECT_FALSE(start(parser, "unknown", {}, false, document));
    EXPECT_TRUE(parser.failed());

    // Six entries: "n" twice, then "f", "ascii", "utf8" and "content". The nameless int and the
    // refused elements add none.
    EXPECT_EQ(target.countAttributes(), 6);
    int64_t value = 0;
    EXPECT_TRUE(target.getInt64("n", value));
    // With two entries of the same name, the lookup finds the first, 42, and not the later 7.
    EXPECT_EQ(value, 42);
    double number = 0;
    EXPECT_TRUE(target.getFloat("f", number));
    EXPECT_EQ(number, 2.5);
    EXPECT_STREQ(target.getString8("ascii"), "plain");
    ASSERT_NE(target.getString16("utf8"), nullptr);
    EXPECT_EQ(target.getString16("utf8")[0], u'\u00e9');
    String text;
    EXPECT_TRUE(target.getString("content", text));
    EXPECT_TRUE(text.isWide());
    EXPECT_TRUE(text.isEmpty());
}

TEST(FXmlArchiveParser, ItemsFillListsAndObjectsBecomePlaceholders) {
    FAttributes target;
    FXmlArchiveParser parser(nullptr, target);
    FXmlParser::Context document{FXmlArchiveParser::kDocument, nullptr};

    auto* numbers = new FIntList;
    // The context holds an untyped pointer, so the cast settles which base address is stored in
    // it.
    FXmlParser::Context integers{FXmlArchiveParser::kIntList, static_cast<CmObject*>(numbers)};
    EXPECT_TRUE(start(parser, "item", {{"value", "5"}}, true, integers));
    EXPECT_TRUE(start(parser, "item", {}, true, integers));
    EXPECT_FALSE(start(parser, "item", {{"value", "6"}}, false, integers)); // must be empty
    // The item without a value still takes a place in the list; the one that was not an empty
    // element does not.
    EXPECT_EQ(numbers->getCount(), 2);
    EXPECT_EQ(numbers->at(0), 5);
    numbers->release();

    auto* objects = new FObjectList(true);
    FXmlParser::Context list{FXmlArchiveParser::kObjectList, static_cast<CmObject*>(objects)};
    EXPECT_FALSE(start(parser, "item", {{"value", "0"}}, true, list));
    // The id 77 has not been defined yet, so the list receives a placeholder. The object with that
    // id follows as the second entry, and a named reference to it goes into the document's set.
    EXPECT_TRUE(start(parser, "item", {{"value", "77"}}, true, list));
    EXPECT_TRUE(start(parser, "obj", {{"class", "CmRational"}, {"ID", "77"}}, false, list));
    EXPECT_TRUE(start(parser, "obj", {{"name", "ref"}, {"ID", "77"}}, true, document));
    EXPECT_TRUE(start(parser, "obj", {{"class", "CmRational"}, {"ID", "0"}}, false, document)); // ignored
    ASSERT_EQ(objects->getCount(), 2);
    auto* reference = dynamic_cast<FXmlReference*>(objects->at(0));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->target(), nullptr);
    // Must run after all the elements, since a reference may come before its object, as it does
    // here.
    parser.bindReferences();
    EXPECT_EQ(reference->target(), objects->at(1));
    // The item gave no class, so this answer has to come from the object the reference is now
    // bound to.
    EXPECT_TRUE(reference->isClass("CmRational"));
    ASSERT_EQ(target.countAttributes(), 1);
    EXPECT_NE(dynamic_cast<FXmlReference*>(target.getAttributeAt(0)->getObject())->target(), nullptr);
    objects->release();
}

TEST(FXmlArchiveParser, BinaryTextIsReadAsHexDigits) {
    FAttributes target;
    FXmlArchiveParser parser(nullptr, target);
    auto* block = new FMemoryStream;
    FXmlParser::Context data{FXmlArchiveParser::kBinary, static_cast<CmObject*>(block)};
    parser.characters("0a F", 4, &data);
    // Digits pair up across calls: the F that ended the first piece joins the f that starts this
    // one to make 0xFF. Blanks between digits are skipped, and the single 7 has no partner and
    // adds no byte.
    parser.characters("f-7z", 4, &data);
    parser.characters(nullptr, 0, &data);
    ASSERT_EQ(block->getSize(), 2);
    EXPECT_EQ(block->getData()[0], 0x0A);
    EXPECT_EQ(block->getData()[1], 0xFF);
    // The block is left at its start, ready to be read.
    EXPECT_EQ(block->tell(), 0);
    block->release();
}
