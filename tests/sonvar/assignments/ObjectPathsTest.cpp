#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/documents/DocumentNaming.h"
#include "tests/sonvar/assignments/AssignmentTreeTesting.h"

namespace {

using Sonvar::IObjectDoc;
using Sonvar::kNoParameterId;
using SonvarTesting::text8;

struct PathsFixture : SonvarTesting::ModuleDocFixture {
    ~PathsFixture() override { Sonvar::setPrintLayersByIndex(false); }
    SonvarTesting::AssignmentTree tree;

    IObjectDoc* read(IObjectDoc* start, const std::string& path, bool requireParameter, uint32_t* id = nullptr,
                     Brimvale::FUID* classId = nullptr) {
        uint32_t ignored = 0;
        return Sonvar::parseObjectPath(std::string_view(path), start, id != nullptr ? id : &ignored, requireParameter,
                                       classId);
    }
};

std::string uidText(const Brimvale::FUID& uid) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%08x-%08x-%08x}", uid.word1(), uid.word2(), uid.word3(), uid.word4());
    return text;
}

TEST_F(PathsFixture, EveryKindPrintsAndReadsBackWithItsParameter) {
    struct Case {
        IObjectDoc* doc;
        bool layersByIndex;
        const char* path;
    };
    const Case cases[] = {
        {tree.instance, false, "@inst/@id:1f"},
        {tree.instance->getBank(), false, "@inst/@bank/@id:1f"},
        {tree.p0, false, "@inst/@bank/@prg:0/@id:1f"},
        {tree.p1, false, "@inst/@bank/@prg:1/@id:1f"},
        {tree.slot, false, "@inst/@slot:0/@id:1f"},
        {tree.midi, false, "@inst/@bank/@prg:0/@0:MonoLFO 1/@id:1f"},
        {tree.bus, false, "@inst/@bank/@prg:0/@bus:0/@id:1f"},
        {tree.insert, false, "@inst/@bank/@prg:0/@bus:0/@0:Chorus/@id:1f"},
        {tree.sub, false, "@inst/@bank/@prg:0/@0:L$$1$~x/@id:1f"},
        {tree.sub, true, "@inst/@bank/@prg:0/@layer:0/@id:1f"},
        {tree.inner, false, "@inst/@bank/@prg:0/@0:L$$1$~x/@0:Inner/@id:1f"},
        {tree.inner, true, "@inst/@bank/@prg:0/@layer:0/@0:Inner/@id:1f"},
        {tree.zone0, false, "@inst/@bank/@prg:0/@0:Zone/@id:1f"},
        {tree.zone1, false, "@inst/@bank/@prg:0/@1:Zone/@id:1f"},
        {tree.row, false, "@inst/@bank/@prg:0/@0:Zone/@matrix/@row:3/@id:1f"},
        {tree.plug, false, "@plug/@id:1f"},
    };
    for (const Case& c : cases) {
        Sonvar::setPrintLayersByIndex(c.layersByIndex);
        EXPECT_EQ(text8(Sonvar::printObjectPath(c.doc, 0x1F)), c.path);
        uint32_t id = 0;
        IObjectDoc* start = c.doc == tree.plug ? static_cast<IObjectDoc*>(tree.plug) : tree.instance;
        EXPECT_EQ(read(start, c.path, true, &id), c.doc) << c.path;
        EXPECT_EQ(id, 0x1Fu) << c.path;
    }
}

TEST_F(PathsFixture, PrintModesAndEdges) {
    EXPECT_EQ(text8(Sonvar::printObjectPath(tree.zone1)), "@inst/@bank/@prg:0/@1:Zone/");
    EXPECT_EQ(text8(Sonvar::printObjectPath(tree.zone1, 5, Sonvar::kPathBelowStop, tree.p0)), "@1:Zone/@id:5");
    EXPECT_EQ(read(tree.p0, "@1:Zone/@id:5", true), tree.zone1);
    EXPECT_EQ(text8(Sonvar::printObjectPath(nullptr, 5)), "");
    // A bus outside any module container prints -1, which reads as nothing.
    SonvarTesting::Ref<Sonvar::BusDoc> loose{SonvarTesting::newBus("Loose")};
    EXPECT_EQ(text8(Sonvar::printObjectPath(loose.p)), "@bus:-1/");
    EXPECT_EQ(read(tree.p0, "@bus:-1", false), nullptr);
    // With a parent level the path names the ancestor and the processor class.
    const int32_t level = 2;
    EXPECT_EQ(text8(Sonvar::printObjectPath(tree.zone0, 0x1F, Sonvar::kPathFromRoot, nullptr, &level)),
              "@inst/@bank/@type:" + uidText(SonvarTesting::kTestZoneClassId) + "/@id:1f");
}

TEST_F(PathsFixture, ReadingFormsAndTheirFailures) {
    tree.zone1->setAttribute("color", Brimvale::String("red"));
    const std::string zone1Uid = uidText(tree.zone1->getUID());
    struct Case {
        IObjectDoc* start;
        std::string path;
        bool requireParameter;
        IObjectDoc* expected;
        uint32_t id;
    };
    const Case cases[] = {
        {tree.instance, "@inst/@bank/", false, tree.instance->getBank(), 0},
        {tree.slot, "@inst/@bank/", false, nullptr, 0},
        {tree.zone0, "@prg", false, tree.p0, 0},
        {tree.slot, "@prg", false, tree.p0, 0},
        {tree.p0, "@zone:1", false, tree.zone1, 0},
        {tree.p0, "@zone: +1:Zone", false, tree.zone1, 0},
        {tree.p0, "@zone:0:Zone", false, tree.zone0, 0},
        {tree.p0, "@zone:2", false, nullptr, 0},
        {tree.p1, "@zone:1:Other", false, nullptr, 0},
        {tree.p0, "@zone:x", false, nullptr, 0},
        {tree.instance, "@slot:0:S0/@prg/@bus:0/@id:7", true, tree.bus, 7},
        {tree.instance, "@slot", false, nullptr, 0},
        {tree.slot, "@slot/@id:FFFFFFFF1", true, tree.slot, 0xFFFFFFF1},
        {tree.instance, "@inst/@bank/@prg:0/@id:1f/@nothing/@read", true, tree.p0, 0x1F},
        {tree.instance, "@inst/", true, nullptr, 0},
        {tree.instance, "@inst/", false, tree.instance, 0},
        {tree.instance, "", false, tree.instance, 0},
        {tree.instance, "", true, nullptr, 0},
        {tree.instance, "/@inst", false, nullptr, 0},
        {tree.instance, "@prg:0", false, nullptr, 0},
        {tree.instance, zone1Uid + "/@id:3", true, tree.zone1, 3},
        {tree.p1, zone1Uid, false, nullptr, 0},
        {tree.zone1, "@attr:color=red/@id:2", true, tree.zone1, 2},
        {tree.zone1, "@attr:color=blue", false, nullptr, 0},
        {tree.zone0, "@attr:color=", false, tree.zone0, 0},
        {tree.zone0, "@attr:", false, nullptr, 0},
        {tree.zone0, "@par:KEY", true, tree.zone0, 7},
        {tree.zone0, "@par:nokey", true, nullptr, 0},
        {tree.zone0, "@matrix/@row:3", false, tree.row, 0},
        {tree.zone0, "@matrix/@row:4", false, nullptr, 0},
        {tree.zone0, "@row:3", false, nullptr, 0},
        {tree.zone0, "@matrix", false, tree.zone0->getModulationMatrix(), 0},
        {tree.zone0, "@matrix/@matrix", false, nullptr, 0},
        {tree.plug, "@inst", false, nullptr, 0},
        {tree.instance, "@plug", false, nullptr, 0},
        {tree.instance, "junk", false, nullptr, 0},
        {nullptr, "@inst", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        uint32_t id = 0;
        EXPECT_EQ(read(c.start, c.path, c.requireParameter, &id), c.expected) << c.path;
        if (c.expected != nullptr && c.requireParameter) {
            EXPECT_EQ(id, c.id) << c.path;
        }
    }
}

TEST_F(PathsFixture, AnEmptyMatrixPlaceGetsItsRowWhenRead) {
    Sonvar::ModulationMatrixDoc* matrix = tree.zone0->getModulationMatrix();
    ASSERT_TRUE(matrix->isRowEmpty(1));
    IObjectDoc* made = read(tree.zone0, "@matrix/@row:1/@id:7", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, matrix->getRow(1));
    EXPECT_EQ(text8(Sonvar::printObjectPath(made)), "@inst/@bank/@prg:0/@0:Zone/@matrix/@row:1/");
}

TEST_F(PathsFixture, TypeSegmentsNameTheProcessorClassAndRowParameters) {
    struct Case {
        std::string path;
        bool expectFound;
        uint32_t id;
        Brimvale::FUID classId;
    };
    const Case cases[] = {
        {"@type:layer/@matrix/@row:3/@id:A0002", true, 0x10CA0002, Sonvar::kLayerProcessorClassId},
        {"@type:layer/@matrix/@row:63/@id:3FFFFF", true, 0x1FFFFFFF, Sonvar::kLayerProcessorClassId},
        {"@type:layer/@matrix/@row:64/@id:1", false, 0, {}},
        {"@type:layer/@matrix/@row:-1/@id:1", false, 0, {}},
        {"@type:layer/@matrix/@row:3/@id:400000", false, 0, {}},
        {"@type:TestZone/@id:5", true, 5, SonvarTesting::kTestZoneClassId},
        {"@type:" + uidText(SonvarTesting::kTestEffectClassId) + "/@id:6", true, 6, SonvarTesting::kTestEffectClassId},
        {"@type:{0-0-0-0}/@id:1", false, 0, {}},
        {"@type:Nope/@id:1", false, 0, {}},
    };
    for (const Case& c : cases) {
        uint32_t id = 0;
        Brimvale::FUID classId;
        EXPECT_EQ(read(tree.p0, c.path, true, &id, &classId), c.expectFound ? tree.p0 : nullptr) << c.path;
        if (!c.expectFound) continue;
        EXPECT_EQ(id, c.id) << c.path;
        EXPECT_EQ(classId, c.classId) << c.path;
        EXPECT_EQ(read(tree.p0, c.path, true, &id, nullptr), nullptr) << "no place for the class id: " << c.path;
    }
}

TEST_F(PathsFixture, LongAndDeepPathsAreReadWithoutBounds) {
    // Far more segments and longer names than any fixed buffer would take.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "@attr:color=/";
    EXPECT_EQ(read(tree.zone0, deep + "@id:9", true), tree.zone0);
    const std::string longName(1000, 'n');
    tree.zone1->setName(Brimvale::String(longName.c_str()));
    const std::string printed = text8(Sonvar::printObjectPath(tree.zone1, 1));
    EXPECT_EQ(read(tree.instance, printed, true), tree.zone1);
    EXPECT_EQ(read(tree.zone0, "@attr:" + std::string(251, 'a') + "=", false), nullptr) << "attribute names end at 250";
}

TEST_F(PathsFixture, EscapedAndWideNamesCountAndReadBack) {
    struct Case {
        Brimvale::String name;
        const char* printed; // the second zone's segment; null for text that is not ASCII
        const char* alsoReads; // an unescaped form that reads as the same name
    };
    const Case cases[] = {
        {Brimvale::String("a$"), "@1:a$$/", "@1:a$"},
        {Brimvale::String("$x/"), "@1:$$x$~/", "@1:$x$~"},
        {Brimvale::String("$$~"), "@1:$$$$~/", nullptr},
        {Brimvale::String(u"Z\u00F6ne"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        tree.zone0->setName(c.name);
        tree.zone1->setName(c.name);
        const Brimvale::String printed = Sonvar::printObjectPath(tree.zone1, 2);
        const std::string text = text8(printed);
        EXPECT_EQ(text.rfind("@inst/@bank/@prg:0/@1:", 0), 0u) << text;
        if (c.printed != nullptr) EXPECT_EQ(text, "@inst/@bank/@prg:0/" + std::string(c.printed) + "@id:2");
        EXPECT_EQ(read(tree.instance, text, true), tree.zone1) << text;
        Brimvale::String wide(printed);
        wide.toWideString();
        uint32_t id = 0;
        EXPECT_EQ(Sonvar::parseObjectPath(wide, tree.instance, &id, true), tree.zone1) << text;
        EXPECT_EQ(id, 2u);
        if (c.alsoReads != nullptr) EXPECT_EQ(read(tree.p0, c.alsoReads, false), tree.zone1) << c.alsoReads;
    }
}

TEST_F(PathsFixture, RelativePathsClimbPerSegment) {
    const Brimvale::String fromRow = Sonvar::relativeObjectPath(tree.row, tree.midi);
    EXPECT_EQ(text8(fromRow), "../../../@0:MonoLFO 1");
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(tree.row, fromRow), tree.midi);
    const Brimvale::String between = Sonvar::relativeObjectPath(tree.zone0, tree.zone1);
    EXPECT_EQ(text8(between), "../@1:Zone");
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(tree.zone0, between), tree.zone1);
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(tree.row, Brimvale::String("../@row:3")), tree.row);
    EXPECT_EQ(Sonvar::resolveRelativeObjectPath(tree.zone0, Brimvale::String("../../../../../@inst")), nullptr);
}

TEST_F(PathsFixture, ScopeWalksVisitInScopeOrder) {
    auto* slot1 = new Sonvar::SlotDoc;
    slot1->setName(Brimvale::String("S1"));
    tree.instance->insertSlot(1, slot1);
    slot1->release();
    const auto names = [](IObjectDoc* root, uint32_t flags) {
        std::string visited;
        Sonvar::walkScope(root, flags, [&visited](IObjectDoc* doc) {
            visited += (visited.empty() ? "" : ",") + text8(doc->getName());
            return false;
        });
        return visited;
    };
    const std::string p0 = "P0,MonoLFO 1,Bus,Chorus,L$1/x,Inner,Zone,Zone";
    EXPECT_EQ(names(tree.instance, Sonvar::kScopeAssignment & ~Sonvar::kScopeBankPrograms), "Inst,S0," + p0 + ",S1");
    EXPECT_EQ(names(tree.instance, Sonvar::kScopeAssignment), "Inst,S0,S1," + p0 + ",P1,Other");
    EXPECT_EQ(names(tree.p0, Sonvar::kScopeSubLayers | Sonvar::kScopeZones | Sonvar::kScopeOneSubLayerLevel), "P0,L$1/x,Inner,Zone,Zone");
    EXPECT_EQ(names(tree.instance->getBank(), 0), "Bank," + std::string("P0,P1"));
    EXPECT_EQ(names(tree.p0, Sonvar::kScopeZones), "P0,Zone,Zone");
    EXPECT_EQ(names(tree.p0, Sonvar::kScopeBuses), "P0,Bus");
    tree.zone0->getModulationMatrix()->setName(Brimvale::String("M"));
    EXPECT_EQ(names(tree.zone0, Sonvar::kScopeMatrix | Sonvar::kScopeMatrixRows), "Zone,M,") << "the matrix, then its row";
    EXPECT_EQ(names(tree.zone0, Sonvar::kScopeMatrix), "Zone,M");
    EXPECT_EQ(names(tree.zone0->getModulationMatrix(), Sonvar::kScopeMatrixRows), "M,");
    EXPECT_EQ(Sonvar::findFirstInScope(tree.instance->getBank(), SonvarTesting::kTestZoneClassId, Sonvar::kScopeAssignment),
              tree.inner);
    EXPECT_EQ(Sonvar::findFirstInScope(tree.p1, SonvarTesting::kTestEffectClassId, Sonvar::kScopeAssignment), nullptr);
}

} // namespace
