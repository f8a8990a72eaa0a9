#include "brimvale/base/CmInertValue.h"

#include <gtest/gtest.h>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmDate.h"
#include "brimvale/base/CmTime.h"
#include "brimvale/base/FFileType.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

TEST(CmInertValue, TimesAndDatesAreNeverEqualAndNeverArchived) {
    CmTime a, b;
    EXPECT_FALSE(a.isEqual(&b));
    EXPECT_EQ(a.compare(&b), -1);
    EXPECT_EQ(b.compare(&a), -1);
    EXPECT_EQ(a.hash(10), 0u);
    TestArchive archive;
    EXPECT_FALSE(a.write(archive));
    EXPECT_FALSE(a.read(archive));
    CmDate date;
    EXPECT_FALSE(date.write(archive));
    EXPECT_FALSE(date.isEqual(&date));
    FFileType type;
    EXPECT_FALSE(type.write(archive));
    EXPECT_FALSE(type.isEqual(&type));
    EXPECT_EQ(date.getYear(), -1);
    EXPECT_EQ(a.getSeconds(), -1);
    CmObject* clone = a.clone();
    EXPECT_STREQ(clone->className(), "CmTime");
    clone->release();
}

TEST(CmInertValue, ATimeAnswersITimeAndADateNoInterfaceAtAll) {
    CmTime time;
    void* obj = nullptr;
    ASSERT_EQ(time.findInterface(ITime::iid, &obj), kResultOk);
    EXPECT_EQ(static_cast<ITime*>(obj)->getHours(), -1);
    static_cast<ITime*>(obj)->release();

    CmDate date;
    obj = nullptr;
    EXPECT_EQ(date.findInterface(FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr); // untouched
    EXPECT_EQ(CmObject::castFrom(&static_cast<CmObject&>(date)), nullptr);
    EXPECT_TRUE(date.isTypeOf("CmObject", true));
}

TEST(CmInertValue, FileTypesKeepNoTextAndAreRegistered) {
    EXPECT_TRUE(FFileType::xmlFile().description().isEmpty());
    FFileType type("Description", "TYPE", "ext", "ext");
    EXPECT_TRUE(type.description().isEmpty());
    for (const char* name : {"FFileType", "CmTime", "CmDate"}) {
        const MetaClass* record = ClassFactory::instance()->findByName(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_STREQ(record->parent()->name(), "CmObject");
        FUnknown* created = ClassFactory::instance()->createByName(name);
        ASSERT_NE(created, nullptr) << name;
        created->release();
    }
}
