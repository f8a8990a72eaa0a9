/*
 * Checks the left and right gains that each pan law computes, and the unit and program list
 * records that an informer hands out. The informer tests build it over a small fixed set of
 * records, then cover lookups by index, renames by unit id, the result codes for refused requests
 * and the balance of its references.
 */
#include <gtest/gtest.h>

#include <string>

#include "sonvar/core/PanLaw.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/UnitInformer.h"

namespace {

using Sonvar::PanLaw;

TEST(PanLawTest, GainsOfEveryLaw) {
    struct Case {
        int32_t law;
        float pan;
        float left;
        float right;
    };
    // At pan 0.5 balance only lowers the far side, giving 0.5 and 1, while linear shares out a sum
    // of 1: (1 - 0.5) / 2 = 0.25 and 0.75. In the centre, constant power gives the square root of
    // 0.5 on both sides, and cosine gives 1 minus that, 0.29289.
    const Case cases[] = {
        {PanLaw::kBalance, 0.5f, 0.5f, 1.0f},          {PanLaw::kBalance, -0.5f, 1.0f, 0.5f},
        {PanLaw::kConstantPower, 0.0f, 0.7071068f, 0.7071068f}, {PanLaw::kConstantPower, -1.0f, 1.0f, 0.0f},
        {PanLaw::kLinear, -1.0f, 1.0f, 0.0f},          {PanLaw::kLinear, 0.5f, 0.25f, 0.75f},
        {PanLaw::kConstantPowerPlus3dB, 0.0f, 1.0f, 1.0f}, {PanLaw::kCosine, 1.0f, 0.0f, 1.0f},
        {PanLaw::kCosine, 0.0f, 0.29289f, 0.29289f},   {PanLaw::kUnity, -0.7f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        PanLaw law;
        law.setLaw(c.law);
        law.setPan(c.pan);
        EXPECT_NEAR(law.gain(0), c.left, 1e-5) << "law " << c.law << " pan " << c.pan;
        EXPECT_NEAR(law.gain(1), c.right, 1e-5) << "law " << c.law << " pan " << c.pan;
        // Channels past the first two are not panned and get exactly 1, so no tolerance is needed.
        EXPECT_EQ(law.gain(2), 1.0f);
        EXPECT_EQ(law.gain(7), 1.0f);
    }
}

TEST(PanLawTest, AnUnknownLawKeepsTheGains) {
    PanLaw law;
    law.setPan(-1.0f);
    law.setLaw(9);
    // Had this call computed new gains, hard right would have swapped the two values expected
    // below.
    law.setPan(1.0f);
    EXPECT_NEAR(law.gain(0), 1.0f, 1e-5); // still law 1's answer for -1
    EXPECT_NEAR(law.gain(1), 0.0f, 1e-5);
}

// Unit ids 1 and 2 sit at indexes 0 and 1. describeUnit() takes the index, while getUnitName() and
// setUnitName() take the id.
struct InformerRecords {
    InformerRecords() {
        Sonvar::fillUnitInfo(units[0], 1, -1, "VoiceManager", 0);
        Sonvar::fillUnitInfo(units[1], 2, -1, "QuickControl", -1);
        Sonvar::fillProgramListInfo(lists[0], 0, "VoiceManager", 0);
    }
    Brimvale::Kmx::UnitInfo units[2];
    Brimvale::Kmx::ProgramListInfo lists[1];
};

TEST(UnitInformerTest, AnswersRecordsAndRefusesIndexesOutside) {
    InformerRecords records;
    auto* informer = new Sonvar::UnitInformer(2, records.units, 1, records.lists);
    EXPECT_EQ(informer->unitCount(), 2);
    Brimvale::Kmx::UnitInfo unit;
    EXPECT_EQ(informer->describeUnit(1, unit), Brimvale::kResultOk);
    EXPECT_EQ(unit.id, 2);
    unit.id = 77;
    EXPECT_EQ(informer->describeUnit(-1, unit), Brimvale::kResultFalse);
    EXPECT_EQ(informer->describeUnit(2, unit), Brimvale::kResultFalse);
    EXPECT_EQ(unit.id, 77); // untouched
    Brimvale::Kmx::ProgramListInfo list;
    EXPECT_EQ(informer->describeProgramList(0, list), Brimvale::kResultOk);
    // An index outside the program lists gives kNoInterface, whereas one outside the units gives
    // kResultFalse.
    EXPECT_EQ(informer->describeProgramList(-1, list), Brimvale::kNoInterface);
    EXPECT_EQ(informer->describeProgramList(1, list), Brimvale::kNoInterface);
    EXPECT_EQ(informer->selectedUnit(), Brimvale::kNotImplemented);
    void* face = nullptr;
    EXPECT_EQ(informer->findInterface(Sonvar::IUnitInfoEx::iid, &face), Brimvale::kResultOk);
    // A successful query adds a reference, which is given back here through the interface type
    // that was asked for. The final release() can then return 0.
    static_cast<Sonvar::IUnitInfoEx*>(face)->release();
    EXPECT_EQ(informer->findInterface(Brimvale::FUID{9, 9, 9, 9}, &face), Brimvale::kNoInterface);
    // The failed query cleared the pointer, which still held the address from the query before.
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(informer->release(), 0u);
}

TEST(UnitInformerTest, RenamesKeepTheOtherNamesAndRefuseUnknownUnits) {
    InformerRecords records;
    auto* informer = new Sonvar::UnitInformer(2, records.units, 1, records.lists);
    EXPECT_FALSE(informer->hasCustomNames());
    EXPECT_EQ(std::u16string(informer->getUnitName(1)), u"VoiceManager");
    EXPECT_EQ(informer->getUnitName(5), nullptr);
    EXPECT_FALSE(informer->setUnitName(5, u"Nothing"));
    // The refused rename still leaves custom names in place, so this flag does not tell whether
    // any unit was renamed.
    EXPECT_TRUE(informer->hasCustomNames()); // built all the same
    EXPECT_TRUE(informer->setUnitName(2, u"Macros"));
    EXPECT_EQ(std::u16string(informer->getUnitName(2)), u"Macros");
    EXPECT_EQ(std::u16string(informer->getUnitName(1)), u"VoiceManager");
    EXPECT_EQ(std::u16string(records.units[1].name), u"QuickControl"); // the layout's record stays
    informer->release();
}

} // namespace
