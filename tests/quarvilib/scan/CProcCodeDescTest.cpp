/*
 * Checks how a single process code description is read from XML, written back, compared, copied
 * and queried by processor. The tests parse short XML texts into an element, let the description
 * read it on top of whatever it already holds, and then look at the fields or at the text of a
 * freshly written element. Later tests ask the description which models it can run on, and let it
 * fill a requirements record, whose own XML form is checked last. No state is shared between tests
 * apart from one constant XML text. A cycle table is indexed by model number within the family,
 * and -1 marks a model that cannot run.
 */
#include "quarvilib/scan/CProcCodeDesc.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/scan/SDSPReqRes.h"
#include "tests/quarvilib/scan/ParsedXML.h"

using namespace qrQuarviV12_6_0_140;
using ProcessMemory::CProcCodeDesc;
using ProcessMemory::SDSPReqRes;
using ProcessMemory::sEXT_BUFF;
using tonaro::testing::ChildrenText;
using tonaro::testing::ParsedXML;

namespace {

// Copies the table into a plain vector so that a whole table can be compared with a literal list,
// length included.
std::vector<int32_t> CyclesOf(const CProcCodeDesc& desc) {
    return {desc.CycleCounts.begin(), desc.CycleCounts.end()};
}

// The description comes in by value: the XML is read on top of the copy and the caller's object
// stays as it was. Leaving the argument out starts from a default description. The check is an
// EXPECT because the fatal ASSERT forms cannot be used in a function that returns a value.
CProcCodeDesc Read(const std::string& xml, CProcCodeDesc desc = {}) {
    const auto element = ParsedXML(xml);
    EXPECT_EQ(desc.ReadFromXML(&element), 0);
    return desc;
}

// The four numbers are easy to swap at a call, because the compiler sees them all as uint32_t:
// size, accesses per description entry, flag bits, then alignment.
CProcCodeDesc::SExternBuffDesc Buffer(const char* memSpace, uint32_t size, uint32_t accesses, uint32_t flags,
                                      uint32_t align) {
    CProcCodeDesc::SExternBuffDesc buffer;
    buffer.memSpace = ZCFourCC(memSpace);
    buffer.theSize = size;
    buffer.accessCount = accesses;
    buffer.flags = flags;
    buffer.memAlign = align;
    return buffer;
}

// Sets the fields to values that mostly differ from their defaults and from each other, so that a
// mixed-up field shows. The order inside the nested elements varies on purpose of coverage: one
// count stands before its model, the other between two models, and the second buffer names its
// flags in the reverse of the written order.
const char* const kFullDescription = R"(<d>
  <resType>DSPc</resType><ProcessFunctionName>EqProcess</ProcessFunctionName>
  <resID>12</resID><IdleCodeResID>-3</IdleCodeResID><ProcessorFamily>PPC</ProcessorFamily>
  <States>10</States><Coefs>20</Coefs><InternalP>30</InternalP><IdleInternalP>40</IdleInternalP>
  <NumInputs>3</NumInputs><NumSideChainInputs>1</NumSideChainInputs><NumOutputs>2</NumOutputs>
  <MaxSampleRate>192000</MaxSampleRate><MIDIInput>yes</MIDIInput>
  <CanRunOn><CycleCount>900</CycleCount><ProcessorSpecific>Generic</ProcessorSpecific></CanRunOn>
  <CanRunOn><ProcessorSpecific>603e</ProcessorSpecific><CycleCount>400</CycleCount><ProcessorSpecific>750</ProcessorSpecific></CanRunOn>
  <ExternalReq><memSpace>XMEM</memSpace><theSize>256</theSize><accessCount>2</accessCount><cyclic/><memAlign>8</memAlign></ExternalReq>
  <ExternalReq><memSpace>YMEM</memSpace><theSize>64</theSize><accessCount>5</accessCount><DRAM/><cyclic/></ExternalReq>
</d>)";

// Pins the exact order and spelling of the scalar elements. An empty cycle table and an empty
// buffer list add no element at all, and the false flag is written as "false".
TEST(CProcCodeDescTest, ADefaultDescriptionWritesTheScalarsOnly) {
    XML::CXMLElement element("d", "");
    EXPECT_EQ(CProcCodeDesc().WriteToXML(&element), &element);
    EXPECT_EQ(ChildrenText(element),
              "<resType>????" "</resType><ProcessFunctionName></ProcessFunctionName><resID>0</resID>"
              "<IdleCodeResID>0</IdleCodeResID><ProcessorFamily>Unknown Processor family</ProcessorFamily>"
              "<States>0</States><Coefs>0</Coefs><InternalP>0</InternalP><IdleInternalP>0</IdleInternalP>"
              "<NumInputs>0</NumInputs><NumSideChainInputs>0</NumSideChainInputs><NumOutputs>0</NumOutputs>"
              "<MaxSampleRate>0</MaxSampleRate><MIDIInput>false</MIDIInput>");
}

// Reads the full description, checks each value, then writes it and reads the result into a new
// object. The text checks in between cover what the final comparison cannot see, such as element
// order and omitted elements.
TEST(CProcCodeDescTest, EveryFieldIsReadAndWrittenBack) {
    const CProcCodeDesc desc = Read(kFullDescription);
    EXPECT_EQ(desc.resType, ZCFourCC("DSPc"));
    EXPECT_STREQ(desc.ProcessFunctionName.c_str(), "EqProcess");
    EXPECT_EQ(desc.resID, 12);
    EXPECT_EQ(desc.IdleCodeResID, -3);
    EXPECT_EQ(desc.ProcessorFamily, kProcessorFamilyPPC);
    EXPECT_EQ(desc.States, 10u);
    EXPECT_EQ(desc.Coefs, 20u);
    EXPECT_EQ(desc.InternalP, 30u);
    EXPECT_EQ(desc.IdleInternalP, 40u);
    EXPECT_EQ(desc.NumInputs, 3u);
    EXPECT_EQ(desc.NumSideChainInputs, 1u);
    EXPECT_EQ(desc.NumOutputs, 2u);
    EXPECT_EQ(desc.MaxSampleRate, 192000u);
    EXPECT_TRUE(desc.MIDIInput);
    // Generic is model 0, 603e is model 3 and 750 is model 6 of the PPC family. The one count of
    // 400 applies to both models of its element, whether they stand before or after it. The table
    // ends at the highest model named, so it has seven entries, with -1 in the gaps.
    EXPECT_EQ(CyclesOf(desc), (std::vector<int32_t>{900, -1, -1, 400, -1, -1, 400}));
    ASSERT_EQ(desc.ExternBuffs.size(), 2u);
    // The cyclic element sets bit 1 and DRAM sets bit 2, so the second buffer has 1 + 2 = 3. It
    // names no alignment and keeps 0.
    EXPECT_TRUE(desc.ExternBuffs[0] == Buffer("XMEM", 256, 2, 1, 8));
    EXPECT_TRUE(desc.ExternBuffs[1] == Buffer("YMEM", 64, 5, 3, 0));
    // Sum over both buffers: 2 + 5 = 7.
    EXPECT_EQ(desc.ExtAccessCount(), 7u);

    XML::CXMLElement written("d", "");
    desc.WriteToXML(&written);
    const std::string text = ChildrenText(written);
    // Writing goes by table position, one element for each model that runs, with the model ahead
    // of its count. The element that named two models therefore comes back as two elements, and
    // the -1 entries leave no trace.
    EXPECT_NE(text.find("<CanRunOn><ProcessorSpecific>Generic</ProcessorSpecific><CycleCount>900</CycleCount>"
                        "</CanRunOn><CanRunOn><ProcessorSpecific>603e</ProcessorSpecific><CycleCount>400</CycleCount>"
                        "</CanRunOn><CanRunOn><ProcessorSpecific>750</ProcessorSpecific>"),
              std::string::npos)
        << text;
    // The flag elements come out in a fixed order, cyclic before DRAM, although the input had them
    // the other way round. The alignment is written even when it is 0.
    EXPECT_NE(text.find("<ExternalReq><memSpace>YMEM</memSpace><theSize>64</theSize><accessCount>5</accessCount>"
                        "<cyclic></cyclic><DRAM></DRAM><memAlign>0</memAlign></ExternalReq>"),
              std::string::npos)
        << text;
    // The reader also accepts the resource id as an attribute of a code element, but the writer
    // does not use that form. The search would find "IdleDSPCode" as well.
    EXPECT_EQ(text.find("DSPCode"), std::string::npos);
    CProcCodeDesc readBack;
    readBack.ReadFromXML(&written);
    EXPECT_TRUE(readBack == desc);
}

// A model name has a meaning only within a family, so the family element has to come before the
// elements that fill the table. The same name read too early is dropped without an error:
// ReadFromXML still answers 0.
TEST(CProcCodeDescTest, TheCycleTableIsParsedAgainstTheFamilyHeldThen) {
    struct Case {
        const char* xml;
        // Expected table by model number. In the x86 row, 486 is model 2 with no count and gets 0,
        // "604" is not an x86 name, and Anyx86 is model 0 with the first of its two counts. Model
        // 1 is the gap between them.
        std::vector<int32_t> cycles;
    } cases[] = {
        // Before the family the models belong to no family and are skipped.
        {"<d><CanRunOn><CycleCount>5</CycleCount><ProcessorSpecific>604</ProcessorSpecific></CanRunOn>"
         "<ProcessorFamily>PPC</ProcessorFamily></d>",
         {}},
        {"<d><ProcessorFamily>PPC</ProcessorFamily><CanRunOn><CycleCount>500</CycleCount>"
         "<ProcessorSpecific>604</ProcessorSpecific></CanRunOn></d>",
         {-1, -1, -1, -1, 500}},
        // No count means 0, which runs; unknown model names are skipped; the first count counts.
        {"<d><ProcessorFamily>x86</ProcessorFamily><CanRunOn><ProcessorSpecific>486</ProcessorSpecific>"
         "<ProcessorSpecific>604</ProcessorSpecific></CanRunOn><CanRunOn><CycleCount>7</CycleCount>"
         "<CycleCount>8</CycleCount><ProcessorSpecific>Anyx86</ProcessorSpecific></CanRunOn></d>",
         {7, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const CProcCodeDesc desc = Read(c.xml);
        EXPECT_EQ(CyclesOf(desc), c.cycles);
        XML::CXMLElement written("d", "");
        desc.WriteToXML(&written);
        // The round trip also depends on the writer putting the family ahead of the table; in the
        // other order the second read would lose the counts.
        EXPECT_TRUE(Read("<d>" + ChildrenText(written) + "</d>") == desc);
    }
    // A zero count is written without its "CycleCount".
    XML::CXMLElement written("d", "");
    // Leaving the count out loses nothing, because a model without a count is read as 0 again.
    Read(cases[2].xml).WriteToXML(&written);
    EXPECT_NE(ChildrenText(written).find("<CanRunOn><ProcessorSpecific>486</ProcessorSpecific></CanRunOn>"),
              std::string::npos);
}

// Reading works as an update: scalars not named keep their value, and so does the buffer list as a
// whole. Code that reuses one description for several elements has to expect values from the
// earlier reads.
TEST(CProcCodeDescTest, AReadChangesOnlyWhatItsElementNames) {
    CProcCodeDesc desc = Read(kFullDescription);
    CProcCodeDesc expected = desc;
    // The current description is passed in as the starting point, so the assigned result holds the
    // old values plus these two changes.
    desc = Read("<d><States>99</States><IdleDSPCode resID=\"7\"/></d>", desc);
    expected.States = 99;
    expected.resID = 7; // the idle code's element sets resID, not IdleCodeResID
    EXPECT_TRUE(desc == expected);
    EXPECT_EQ(desc.IdleCodeResID, -3);
    // The result is a temporary, so desc still has resID 7 afterwards, which is the value the next
    // check falls back to.
    EXPECT_EQ(Read("<d><DSPCode resID=\"-9\"/></d>", desc).resID, -9);
    EXPECT_EQ(Read("<d><DSPCode resID=\"40000\"/></d>", desc).resID, 7); // out of range: unchanged
    // The first "ExternalReq" of a read replaces the buffers; a read without one keeps them.
    const CProcCodeDesc three =
        Read("<d><ExternalReq/><ExternalReq/><ExternalReq><theSize>3</theSize></ExternalReq></d>", desc);
    ASSERT_EQ(three.ExternBuffs.size(), 3u);
    // Starts from three buffers. The first ExternalReq empties the list and adds one, and the
    // second adds another even though a scalar stands between them, which gives 2 and not 5 or 1.
    const CProcCodeDesc two =
        Read("<d><ExternalReq><theSize>1</theSize></ExternalReq><States>1</States>"
             "<ExternalReq><memSpace>'LMEM</memSpace></ExternalReq></d>",
             three);
    ASSERT_EQ(two.ExternBuffs.size(), 2u);
    EXPECT_EQ(two.ExternBuffs[0].theSize, 1u);
    // The leading apostrophe in front of the four characters is dropped by the reader.
    EXPECT_EQ(two.ExternBuffs[1].memSpace, ZCFourCC("LMEM"));
    // Read worked on copies of "three", so it still has its three buffers here.
    EXPECT_EQ(Read("<d><States>2</States></d>", three).ExternBuffs.size(), 3u);
    // Long names are cut; other children are ignored.
    const CProcCodeDesc cut = Read("<d><ProcessFunctionName>" + std::string(70, 'n') +
                                   "</ProcessFunctionName><processorfamily>PPC</processorfamily></d>");
    EXPECT_EQ(cut.ProcessFunctionName.size(), 63u);
    EXPECT_EQ(cut.ProcessorFamily, kProcessorFamilyNone);
}

TEST(CProcCodeDescTest, BufferFlagsAreSetByReadingAndNeverCleared) {
    // Starts with the DRAM bit, 2. The XML names only cyclic, which adds 1 and leaves 2 in place,
    // giving 3. A buffer object that is read into twice therefore collects the flags of both
    // reads.
    CProcCodeDesc::SExternBuffDesc buffer = Buffer("XMEM", 1, 1, CProcCodeDesc::SExternBuffDesc::kFlagDRAM, 0);
    const auto cyclic = ParsedXML("<b><cyclic/><theSize>4</theSize></b>");
    buffer.ReadFromXML(&cyclic);
    EXPECT_EQ(buffer.flags, 3u);
    EXPECT_EQ(buffer.theSize, 4u);
    XML::CXMLElement written("b", "");
    // With no flag bits set, neither flag element is written; an empty one would switch the flag
    // on when read back.
    Buffer("EMEM", 2, 3, 0, 16).WriteToXML(&written);
    EXPECT_EQ(ChildrenText(written), "<memSpace>EMEM</memSpace><theSize>2</theSize><accessCount>3</accessCount>"
                                     "<memAlign>16</memAlign>");
}

// Each function changes one thing, and its new value has to differ from the one in
// kFullDescription or the row proves nothing. NumSideChainInputs is set to 0, for instance,
// because it is already 1. A field added to the equality needs a row here.
TEST(CProcCodeDescTest, EqualityCoversEveryFieldAndCopiesAreDeep) {
    const CProcCodeDesc base = Read(kFullDescription);
    // Some rows probe the edges of the comparison: the name differs only in the case of its last
    // letter, one count is 401 instead of 400, and an appended -1 makes tables unequal even though
    // both can run on the same models.
    const std::vector<std::function<void(CProcCodeDesc&)>> changes = {
        [](CProcCodeDesc& d) { d.resType = ZCFourCC("XXXX"); },
        [](CProcCodeDesc& d) { d.resID = 1; },
        [](CProcCodeDesc& d) { d.ProcessFunctionName = "EqProcesS"; },
        [](CProcCodeDesc& d) { d.ProcessorFamily = kProcessorFamilyX86; },
        [](CProcCodeDesc& d) { d.States = 1; },
        [](CProcCodeDesc& d) { d.Coefs = 1; },
        [](CProcCodeDesc& d) { d.InternalP = 1; },
        [](CProcCodeDesc& d) { d.MaxSampleRate = 1; },
        [](CProcCodeDesc& d) { d.NumInputs = 1; },
        [](CProcCodeDesc& d) { d.NumSideChainInputs = 0; },
        [](CProcCodeDesc& d) { d.NumOutputs = 1; },
        [](CProcCodeDesc& d) { d.ExternBuffs[1].memAlign = 4; },
        [](CProcCodeDesc& d) { d.ExternBuffs.pop_back(); },
        [](CProcCodeDesc& d) { d.CycleCounts[3] = 401; },
        [](CProcCodeDesc& d) { d.CycleCounts.push_back(-1); },
        [](CProcCodeDesc& d) { d.IdleCodeResID = 1; },
        [](CProcCodeDesc& d) { d.IdleInternalP = 1; },
        [](CProcCodeDesc& d) { d.MIDIInput = false; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // A new copy for each change keeps the changes from adding up, so a failure points at one
        // field.
        CProcCodeDesc copy(base);
        EXPECT_TRUE(copy == base);
        changes[i](copy);
        EXPECT_FALSE(copy == base) << "change " << i;
    }
    CProcCodeDesc assigned;
    assigned = base;
    // The buffer was 256 in the source. If the two objects shared their storage, the next check
    // would see 1.
    assigned.ExternBuffs[0].theSize = 1;
    EXPECT_EQ(base.ExternBuffs[0].theSize, 256u);
    CProcCodeDesc& self = assigned;
    // Assigning an object to itself must keep its contents; an assignment that emptied the target
    // before copying would leave no buffers.
    assigned = self;
    EXPECT_EQ(assigned.ExternBuffs.size(), 2u);
}

// The lookup tries the requested model first and then model 0. The outputs start with odd values,
// (1, 5) and 12345, so that the table also shows which of them a failed lookup writes.
TEST(CProcCodeDescTest, CyclesForAProcessorFallBackToGeneric) {
    const CProcCodeDesc generic = Read("<d><ProcessorFamily>PPC</ProcessorFamily><CanRunOn><CycleCount>100</CycleCount>"
                                       "<ProcessorSpecific>Generic</ProcessorSpecific></CanRunOn></d>");
    const CProcCodeDesc specific = Read("<d><ProcessorFamily>PPC</ProcessorFamily><CanRunOn><CycleCount>60</CycleCount>"
                                        "<ProcessorSpecific>604</ProcessorSpecific></CanRunOn></d>");
    // A model outside the table, such as -1 or 40, is treated like one without a count and may
    // still fall back. When that fails within the right family, the family is stored and model 5
    // remains. For another family the found processor is untouched, but the count still becomes
    // -1.
    struct Case {
        const CProcCodeDesc* desc;
        SProcessorSpec requested;
        bool answer;
        int32_t count;
        SProcessorSpec found;
    } cases[] = {
        {&generic, {2, 6}, true, 100, {2, 0}},
        {&generic, {2, -1}, true, 100, {2, 0}},
        {&generic, {2, 0}, true, 100, {2, 0}},
        {&specific, {2, 4}, true, 60, {2, 4}},
        {&specific, {2, 3}, false, -1, {2, 5}}, // family set, model left alone
        {&specific, {2, 40}, false, -1, {2, 5}},
        {&generic, {3, 0}, false, -1, {1, 5}}, // another family touches nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested.family << "/" << c.requested.specific);
        SProcessorSpec found(1, 5);
        int32_t count = 12345;
        EXPECT_EQ(c.desc->CyclesForSpecificProcessor(c.requested, found, count), c.answer);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(found, c.found);
    }
}

// Looks for the lowest model number whose count is not -1; the size of the count plays no part.
// Generic has the highest count of the full description and still wins as model 0.
TEST(CProcCodeDescTest, TheWeakestProcessorIsTheFirstModelThatRuns) {
    SProcessorSpec spec(1, 2);
    EXPECT_TRUE(Read(kFullDescription).FindWeakestProcessor(spec));
    EXPECT_EQ(spec, SProcessorSpec(2, 0));
    // Pentium is model 3 and has no count, which is read as 0 and so counts as running.
    EXPECT_TRUE(Read("<d><ProcessorFamily>x86</ProcessorFamily><CanRunOn><ProcessorSpecific>Pentium"
                     "</ProcessorSpecific></CanRunOn></d>")
                    .FindWeakestProcessor(spec));
    EXPECT_EQ(spec, SProcessorSpec(3, 3));
    spec = SProcessorSpec(1, 2);
    EXPECT_FALSE(Read("<d><ProcessorFamily>x86</ProcessorFamily></d>").FindWeakestProcessor(spec));
    EXPECT_EQ(spec, SProcessorSpec(3, 2)); // the family is set in every case
}

TEST(CProcCodeDescTest, TheDSPRequirementsAreFilledForTheRequestedProcessor) {
    const CProcCodeDesc desc = Read(kFullDescription);
    SDSPReqRes record;
    record.DSPReqResFlags = 3;
    // This buffer stands for leftovers in a reused record. It must be gone after the call, which
    // leaves 2 buffers and not 3.
    record.extBuffs.push_back(sEXT_BUFF{});
    // Model 5 has -1 in the table, so the count comes from Generic, 900.
    ASSERT_TRUE(desc.DSPReqResForSpecificProcessor(SProcessorSpec(2, 5), record));
    EXPECT_EQ(record.DSPReqResFlags, 0u);
    EXPECT_EQ(record.cycleCount, 900); // the Generic count
    EXPECT_EQ(record.procSpec, SProcessorSpec(2, 5)); // the requested model, not the one found
    EXPECT_EQ(record.internalX, 10u);
    EXPECT_EQ(record.internalY, 20u);
    EXPECT_EQ(record.internalP, 30u);
    EXPECT_EQ(record.idleInternalP, 40u);
    EXPECT_EQ(record.MaxSampleRate, 192000u);
    EXPECT_EQ(record.NumInputs, 3u);
    EXPECT_EQ(record.NumSideChainInputs, 1u);
    EXPECT_EQ(record.NumOutputs, 2u);
    EXPECT_EQ(record.FirstSideChainChannel, 2u);
    EXPECT_EQ(record.resID, 12);
    EXPECT_EQ(record.idleCodeResID, -3);
    ASSERT_EQ(record.extBuffs.size(), 2u);
    // Members not set here keep their defaults and must match too. The buffer's size becomes Count
    // and its access count becomes lNumAccessesPerSample.
    sEXT_BUFF expected;
    expected.MemSpace = ZCFourCC("YMEM");
    expected.Count = 64;
    expected.Flags = 3;
    expected.lNumAccessesPerSample = 5;
    EXPECT_TRUE(record.extBuffs[1] == expected);

    // Without buffers of its own the description leaves the record's; without side chains the
    // first side-chain channel is 0.
    CProcCodeDesc bare = desc;
    bare.ExternBuffs.clear();
    bare.NumSideChainInputs = 0;
    // Model 3 has a count of its own, 400, so there is no fallback. The record still holds the two
    // buffers of the call above, which is why the size check below gives 2.
    ASSERT_TRUE(bare.DSPReqResForSpecificProcessor(SProcessorSpec(2, 3), record));
    EXPECT_EQ(record.cycleCount, 400);
    EXPECT_EQ(record.FirstSideChainChannel, 0u);
    EXPECT_EQ(record.extBuffs.size(), 2u);

    // Another family: only the cycle count and the flags change.
    SDSPReqRes before = record;
    record.DSPReqResFlags = 3;
    EXPECT_FALSE(desc.DSPReqResForSpecificProcessor(SProcessorSpec(3, 0), record));
    before.cycleCount = -1;
    before.DSPReqResFlags = 0;
    EXPECT_TRUE(record == before);
}

// Uses distinct and partly negative values, so that swapped members or a lost sign show up in the
// comparison.
TEST(CProcCodeDescTest, TheRequirementsRecordAndItsBuffersRoundTripThroughXML) {
    SDSPReqRes record;
    record.DSPReqResFlags = 3;
    record.internalX = 1;
    record.internalY = 2;
    record.internalP = 3;
    record.MaxSampleRate = 96000;
    record.NumInputs = 4;
    record.NumSideChainInputs = 2;
    record.NumOutputs = 5;
    record.FirstSideChainChannel = 2;
    record.cycleCount = -1;
    record.resID = -20;
    record.procSpec = SProcessorSpec(3, 4);
    record.idleCodeResID = 21;
    record.idleInternalP = 22;
    // The initialiser follows the order of the members, which is also the order of the elements
    // checked below. The value 1 << 40 does not fit in 32 bits and shows that refCon is carried at
    // full width.
    sEXT_BUFF buffer{ZCFourCC("LMEM"), 7, 1, -2, int64_t(1) << 40, -1, 3, 4, 16};
    record.extBuffs = {buffer, sEXT_BUFF{}};

    XML::CXMLElement bufferXML("b", "");
    ProcessMemory::WriteToXML_sEXT_BUFF(buffer, &bufferXML);
    EXPECT_EQ(ChildrenText(bufferXML), "<MemSpace>LMEM</MemSpace><Count>7</Count><Flags>1</Flags><Offset>-2</Offset>"
                                       "<refCon>1099511627776</refCon><localOfs>-1</localOfs>"
                                       "<lNumAccessesPerSample>3</lNumAccessesPerSample>"
                                       "<lNumWaitStates>4</lNumWaitStates><memAlign>16</memAlign>");
    sEXT_BUFF bufferBack;
    ProcessMemory::ReadFromXML_sEXT_BUFF(&bufferXML, bufferBack);
    EXPECT_TRUE(bufferBack == buffer);

    XML::CXMLElement element("reqRes", "");
    ProcessMemory::WriteToXML_SDSPReqRes(record, &element);
    SDSPReqRes readBack;
    // The five buffers must be replaced by the two in the XML, not kept or added to.
    readBack.extBuffs.resize(5);
    ProcessMemory::ReadFromXML_SDSPReqRes(&element, readBack);
    EXPECT_TRUE(readBack == record) << ChildrenText(element);
    // Without buffer elements the record keeps its buffers.
    const auto scalarsOnly = ParsedXML("<r><NumInputs>9</NumInputs><procSpec><family>PPC</family></procSpec></r>");
    ProcessMemory::ReadFromXML_SDSPReqRes(&scalarsOnly, readBack);
    EXPECT_EQ(readBack.NumInputs, 9u);
    EXPECT_EQ(readBack.procSpec, SProcessorSpec(2, 4));
    EXPECT_EQ(readBack.extBuffs.size(), 2u);
}

} // namespace
