#include "quarvilib/runtime/shell/AddMonoStereoToPluginName.h"

#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/strings/ZCFixedString.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** A 63-character name with exactly `room` characters of room (capacity - length - 1). */
ZCFixedString<63> nameWithRoom(long room, const std::string& ending = "") {
    const std::string filler(std::size_t(62 - room) - ending.size(), 'n');
    return ZCFixedString<63>((filler + ending).c_str());
}

std::string suffixAdded(long room, unsigned inputs, unsigned outputs, const std::string& ending = "") {
    ZCFixedString<63> name = nameWithRoom(room, ending);
    const std::string before = name.c_str();
    AddMonoStereoToPluginName(name, inputs, outputs);
    return std::string(name.c_str()).substr(before.size());
}

TEST(AddMonoStereoToPluginNameTest, SuffixByChannelsAndRoom) {
    struct Case {
        unsigned inputs;
        unsigned outputs;
        long room;
        const char* suffix;
    } cases[] = {
        {1, 1, 20, " Mono"},        {2, 2, 20, " Stereo"},   {1, 2, 20, " Mono/Stereo"},
        {0, 2, 20, " Stereo"},      {6, 6, 20, " 5.1"},      {2, 6, 20, " Stereo/5.1"},
        {5, 6, 20, " 5.0/5.1"},     {3, 3, 20, " ?"},        {1, 0, 20, " Mono/?"},
        {1, 2, 9, " Mono/S"},       {1, 2, 7, " [M/S]"},     {2, 2, 7, " [S]"},
        {4, 8, 20, " Quad/7.1"},    {7, 9, 20, " 7.0/?"},    {0, 0, 20, " "},
        {2, 1, 9, " [S/Mono]"},
        // Three characters of room take the suffix cut at the capacity.
        {1, 2, 3, " [M/"},
        // Fewer than three leave the name alone.
        {1, 1, 2, ""},              {2, 2, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suffixAdded(c.room, c.inputs, c.outputs), c.suffix)
            << c.inputs << "/" << c.outputs << " room " << c.room;
}

TEST(AddMonoStereoToPluginNameTest, ANameEndingWithTheSuffixIsLeftAlone) {
    EXPECT_EQ(suffixAdded(20, 1, 1, " Mono"), "");
    EXPECT_EQ(suffixAdded(20, 1, 2, " Mono/Stereo"), "");
    // With little room the short suffix differs from the name's ending, so it is added.
    EXPECT_EQ(suffixAdded(5, 1, 1, " Mono"), " [M]");
    // A name no longer than the suffix itself gets it.
    ZCFixedString<63> name(" Mono");
    AddMonoStereoToPluginName(name, 1, 1);
    EXPECT_STREQ(name.c_str(), " Mono Mono");
}

} // namespace
