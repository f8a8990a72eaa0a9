// The skin preferences file: entries per algorithm name in the order of first storing, long
// names, unreadable files, the whole-file replacement, and the skin list's numbers and names.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "plugins/eqwell/Skins.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "tests/plugins/eqwell/EqwellEditorFixture.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
using Entries = std::vector<std::pair<std::string, std::string>>;

namespace {

// Tests the preferences file directly, through a Skins object bound to a path in a temporary home
// instead of the shared instance. Tests store with WriteSkinToPrefs and then read the file in two
// ways: entries returns the whole content in file order, and read looks up a single algorithm.
// Names, truncation, damaged files and permissions are covered this way; the last test also needs
// an algorithm, for its skin list and its parameters.
class SkinsTest : public ::testing::Test {
protected:
    /** The file's entries as (name, skin) pairs, in order. */
    Entries entries() const {
        qr::XML::CXMLElement root;
        skins.ReadSkinXMLPrefs(root);
        EXPECT_EQ(root.GetName(), "Skins");
        Entries found;
        for (const qr::XML::CXMLElement* child : root.GetSubElements()) {
            EXPECT_EQ(child->GetName(), "alg");
            found.emplace_back(child->GetAttribString("name").c_str(), child->GetText());
        }
        return found;
    }
    std::string read(const std::string& algorithm) const {
        // The text set beforehand shows whether the lookup wrote anything: "untouched" coming back
        // means that no entry was found.
        qr::ZCFixedString<31> out("untouched");
        skins.ReadSkinFromPrefs(out, qr::Skins::AlgName(algorithm.c_str()));
        return out.c_str();
    }

    // Members are built in the order of declaration: the path needs the home and the Skins object
    // needs the path, so these three lines must keep their order.
    tonaro::testing::TempHome home_;
    std::filesystem::path file_ = home_.path() / "Preferences" / "SkinPreferences";
    qr::Skins skins{file_.string()};
};

} // namespace

TEST_F(SkinsTest, WithoutAFileNothingIsFoundAndTheRootIsOnlyNamed) {
    EXPECT_TRUE(entries().empty());
    qr::ZCFixedString<31> out("untouched");
    EXPECT_FALSE(skins.ReadSkinFromPrefs(out, "EQAS"));
    EXPECT_EQ(std::string(out.c_str()), "untouched");
    // Looking up a skin must not create the file.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(SkinsTest, EachAlgorithmKeepsOneEntryInTheOrderOfFirstStoring) {
    struct Step {
        const char* algorithm;
        const char* skin;
        Entries expected;
    };
    // The last step changes the first entry after a second one exists, so it shows that a replaced
    // entry keeps its place.
    const Step steps[] = {
        {"Eqwell 10 Band Stereo", "Classic", {{"Eqwell 10 Band Stereo", "Classic"}}},
        {"Eqwell 10 Band Stereo", "Default", {{"Eqwell 10 Band Stereo", "Default"}}},
        {"Eqwell 4 Band Mono", "BigGraph", {{"Eqwell 10 Band Stereo", "Default"}, {"Eqwell 4 Band Mono", "BigGraph"}}},
        {"Eqwell 10 Band Stereo", "BigGraph",
         {{"Eqwell 10 Band Stereo", "BigGraph"}, {"Eqwell 4 Band Mono", "BigGraph"}}},
    };
    for (const Step& step : steps) {
        skins.WriteSkinToPrefs(step.skin, step.algorithm);
        EXPECT_EQ(entries(), step.expected) << step.algorithm << " " << step.skin;
        EXPECT_EQ(read(step.algorithm), step.skin);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0) << "the missing folder was made";
    // The mask drops the file type bits, leaving the permissions: the owner may write, the others
    // only read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // The braces stand for the end iterator, so the distance is the number of directory entries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file_.parent_path()), {}), 1)
        << "no temporary file stays beside the file";
}

TEST_F(SkinsTest, LongAlgorithmNamesAreFoundAgainAndStoredOnce) {
    // 50 characters is more than a 31-character string holds, so a lookup that cut the name to
    // that size would miss the entry or store it twice.
    const std::string longName(50, 'a');
    const std::string sibling = std::string(40, 'a') + "b"; // equal to the long name in its first 31 characters
    skins.WriteSkinToPrefs("Classic", longName.c_str());
    skins.WriteSkinToPrefs("BigGraph", longName.c_str());
    EXPECT_EQ(entries(), (Entries{{longName, "BigGraph"}}));
    EXPECT_EQ(read(longName), "BigGraph");
    // Must not be found yet: a comparison of the first 31 characters would return the long name's
    // skin.
    EXPECT_EQ(read(sibling), "untouched");
    skins.WriteSkinToPrefs("Default", sibling.c_str());
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_EQ(read(longName), "BigGraph");

    const std::string beyond(70, 'c'); // cut to the 63 characters of an algorithm name
    skins.WriteSkinToPrefs("Classic", beyond.c_str());
    skins.WriteSkinToPrefs("Default", beyond.c_str());
    EXPECT_EQ(entries().back(), (std::pair<std::string, std::string>{std::string(63, 'c'), "Default"}));
    // Two long names and one cut name make three; the second store found the cut name again and
    // replaced its skin.
    EXPECT_EQ(entries().size(), 3u);
}

TEST_F(SkinsTest, AnEmptyAlgorithmNameIsNeitherStoredNorFound) {
    skins.WriteSkinToPrefs("Classic", "");
    EXPECT_FALSE(std::filesystem::exists(file_));
    // With a file present, the empty name is really looked up and not just missed for want of a
    // file.
    skins.WriteSkinToPrefs("Classic", "EQAS");
    EXPECT_EQ(read(""), "untouched");
}

TEST_F(SkinsTest, AnUnreadableFileIsRewrittenWholeAtTheNextStore) {
    struct Case {
        const char* text;
        const char* found; // what the parser left
    };
    // The third text breaks off after one complete entry, which the parser keeps and the next
    // store must carry over.
    const Case cases[] = {{"", "untouched"}, {"not xml at all", "untouched"},
                          {"<Skins><alg name=\"EQAS\">Classic</alg><alg", "Classic"}};
    for (const Case& c : cases) {
        std::filesystem::create_directories(file_.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read.
        std::ofstream(file_) << c.text;
        EXPECT_EQ(read("EQAS"), c.found) << c.text;
        // Stores under another name, so that what was found for "EQAS" can be checked after the
        // rewrite.
        skins.WriteSkinToPrefs("BigGraph", "EQ4M");
        EXPECT_EQ(read("EQ4M"), "BigGraph") << c.text;
        EXPECT_EQ(read("EQAS"), c.found) << c.text;
        qr::XML::CXMLElement reread;
        qr::XML::CXMLTreeBuilder builder(reread);
        EXPECT_EQ(builder.BuildFromFile(qr::FM::ZCStPath(file_.c_str())), 0) << "the file is whole again: " << c.text;
        std::filesystem::remove(file_);
    }
}

TEST_F(SkinsTest, SkinNumbersAndNamesFollowTheSkinList) {
    const std::vector<qr::Skins::SkinName> list{"Default", "Classic", "BigGraph"};
    struct Case {
        const char* name;
        double number;
    };
    // An unknown name gives the length of the list, one past the last number, so 3 here. For the
    // empty list below that is 0.
    for (const Case& c : {Case{"Default", 0}, Case{"Classic", 1}, Case{"BigGraph", 2}, Case{"Other", 3}, Case{"", 3}})
        EXPECT_EQ(qr::Skins::GetSkinNumByName(list, c.name), c.number) << c.name;
    EXPECT_EQ(qr::Skins::GetSkinNumByName({}, "Default"), 0);

    tonaro::testing::EqwellEditor eq;
    struct Number {
        double number;
        const char* name;
    };
    // Numbers outside the list, negative ones included, give an empty name, as does a missing
    // algorithm.
    for (const Number& n : {Number{0, "Default"}, Number{1, "Classic"}, Number{2, "BigGraph"}, Number{3, ""},
                            Number{-1, ""}})
        EXPECT_EQ(std::string(qr::Skins::GetSkinNameByNum(n.number, &eq.Alg()).c_str()), n.name) << n.number;
    EXPECT_EQ(std::string(qr::Skins::GetSkinNameByNum(0, nullptr).c_str()), "");

    // A skin parameter holding the number itself: stored under the algorithm's name and read back into it.
    skins.WriteSkinToPrefs(2.0, &eq.Alg());
    EXPECT_EQ(read(eq.Alg().GetAlgName().c_str()), "BigGraph");
    // The selected band serves as a plain number to write into; the stored name comes back as its
    // place in the list, 2.
    skins.SetSkinFromPrefs(P::kSelectedBand, &eq.Alg());
    EXPECT_EQ(eq.Value(P::kSelectedBand), 2);
    EXPECT_EQ(eq.Alg().GetParam(P::kSelectedBand).ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel);
}
