// One typed value of the plug-in value store: kinds, text forms, byte forms and byte writes.
#include "quarvilib/foundation/utils/ValueItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace qrQuarviV12_6_0_140;

namespace {

struct Form {
    const char* what;
    ValueItem item;
    int kind;
    const char* typeName;
    const char* text;
    std::size_t bytes;
};

bool gFlag = true;
double gDouble = 0.25;
int64_t gInt64 = -9;

std::vector<Form> Forms() {
    // The values the pointer forms read, as a case that writes through them may have left them.
    gFlag = true;
    gDouble = 0.25;
    gInt64 = -9;
    return {
        {"none", ValueItem(), 0, "no_VAL", "no_VAL", 0},
        {"bool", ValueItem().Set(false), 1, "bool", "false", 1},
        {"double", ValueItem().Set(1.5), 2, "double", "1.5000000000", 8},
        {"float", ValueItem().Set(0.125f), 3, "float", "0.12500", 4},
        {"int32", ValueItem().Set(int32_t(-7)), 4, "int32_t", "-7", 4},
        {"int64", ValueItem().Set(int64_t(-1) << 40), 5, "int64_t", "-1099511627776", 8},
        {"uint32", ValueItem().Set(uint32_t(4000000000u)), 6, "uint32_t", "4000000000", 4},
        {"uint64", ValueItem().Set(uint64_t(18446744073709551615ull)), 7, "uint64_t", "18446744073709551615", 8},
        {"bool*", ValueItem().Set(&gFlag), 8, "bool*", "true", 1},
        {"double*", ValueItem().Set(&gDouble), 9, "double*", "0.2500000000", 8},
        {"int64*", ValueItem().Set(&gInt64), 12, "int64_t*", "-9", 8},
        {"float()", ValueItem().SetCallable<float>([] { return 2.0f; }), 17, "float()", "2.00000", 4},
        {"uint32()", ValueItem().SetCallable<uint32_t>([] { return 80u; }), 20, "uint32_t()", "80", 4},
        {"string", ValueItem().SetText("Primary"), 22, "string", "Primary", 7},
    };
}

} // namespace

TEST(ValueItem, EachKindHasItsTypeNameTextAndByteSize) {
    for (Form& form : Forms()) {
        EXPECT_EQ(form.item.GetKind(), form.kind) << form.what;
        EXPECT_STREQ(form.item.TypeName(), form.typeName) << form.what;
        EXPECT_STREQ(form.item.c_str(), form.text) << form.what;
        ValueItem::Text text("left over");
        form.item.AppendText(text);
        EXPECT_STREQ(text.c_str(), form.text) << form.what;
        EXPECT_EQ(form.item.ByteSize(), form.bytes) << form.what;
    }
}

TEST(ValueItem, TypedReadsAnswerOnlyTheirOwnType) {
    gDouble = 0.25;
    ValueItem bound;
    bound.Set(&gDouble);
    EXPECT_EQ(bound.Get<double>(), 0.25);
    gDouble = 3.0; // bound variables are read anew, text forms rebuilt
    EXPECT_EQ(bound.Get<double>(), 3.0);
    EXPECT_STREQ(bound.c_str(), "3.0000000000");
    EXPECT_EQ(bound.Get<float>(), 0.0f);
    EXPECT_EQ(bound.Get<int32_t>(), 0);

    int calls = 0;
    ValueItem callable;
    callable.SetCallable<int32_t>([&] { return ++calls; });
    EXPECT_EQ(callable.Get<int32_t>(), 1);
    EXPECT_EQ(callable.Get<int32_t>(), 2);
    EXPECT_EQ(callable.ByteSize(), 4u);
    EXPECT_EQ(calls, 2); // the size does not run the callable
    EXPECT_FALSE(callable.Get<bool>());
    callable.SetCallable<int32_t>([] { return 40; }); // the earlier callable is released
    EXPECT_EQ(callable.Get<int32_t>(), 40);

    ValueItem text;
    text.SetText(std::string(200, 'x').c_str());
    EXPECT_EQ(std::strlen(text.c_str()), 127u);
    EXPECT_EQ(text.Get<uint64_t>(), 0u);
    text.SetText(nullptr);
    EXPECT_STREQ(text.c_str(), "");
}

TEST(ValueItem, ByteFormsGiveTheValueOrTheCallablesResult) {
    gInt64 = -9;
    for (Form& form : Forms()) {
        std::vector<unsigned char> bytes(form.bytes + 1, 0xAA);
        form.item.CopyBytes(bytes.data());
        EXPECT_EQ(bytes[form.bytes], 0xAA) << form.what << ": nothing past the byte size";
    }
    int64_t read = 0;
    ValueItem().Set(&gInt64).CopyBytes(&read);
    EXPECT_EQ(read, -9);
    float result = 0;
    ValueItem().SetCallable<float>([] { return 2.5f; }).CopyBytes(&result);
    EXPECT_EQ(result, 2.5f);
    char text[8] = {};
    ValueItem().SetText("abc").CopyBytes(text);
    EXPECT_STREQ(text, "abc");
}

TEST(ValueItem, ByteWritesTakeAsManyBytesAsTheKindHolds) {
    const uint64_t pattern = 0x1122334455667788ull;
    {
        ValueItem item;
        item.Set(false);
        const unsigned char one = 7;
        item.WriteBytes(&one, 0);
        EXPECT_FALSE(item.GetBool()) << "size 0 writes nothing";
        item.WriteBytes(&one, 4);
        EXPECT_TRUE(item.GetBool());
    }
    {
        ValueItem item;
        item.Set(uint32_t(0));
        item.WriteBytes(&pattern, 8);
        EXPECT_EQ(item.Get<uint32_t>(), 0x55667788u) << "the first four bytes only";
    }
    {
        ValueItem item;
        item.Set(uint64_t(0xFFFFFFFFFFFFFFFFull));
        item.WriteBytes(&pattern, 2);
        EXPECT_EQ(item.Get<uint64_t>(), 0xFFFFFFFFFFFF7788ull) << "min(size, 8) bytes";
    }
    {
        int32_t variable = 0;
        ValueItem item;
        item.Set(&variable);
        item.WriteBytes(&pattern, 8);
        EXPECT_EQ(variable, 0x55667788) << "bound kinds write into the variable";
    }
    {
        ValueItem item;
        item.SetText("old");
        item.WriteBytes("new\0tail", 8);
        EXPECT_STREQ(item.c_str(), "new");
        item.WriteBytes("abcdef", 2);
        EXPECT_STREQ(item.c_str(), "ab");
        const std::string longText(300, 'y');
        item.WriteBytes(longText.data(), longText.size());
        EXPECT_EQ(std::strlen(item.c_str()), 127u);
    }
    for (ValueItem item : {ValueItem(), ValueItem().SetCallable<uint64_t>([] { return uint64_t(5); })}) {
        const int8_t kind = item.GetKind();
        item.WriteBytes(&pattern, 8);
        EXPECT_EQ(item.GetKind(), kind) << "none and callables store nothing";
        EXPECT_EQ(item.Get<uint64_t>(), kind == 0 ? 0u : 5u);
    }
}
