// Preset files: format detection, XML and YAML lists, compatibility, writing, replacing,
// removing and converting, the safe replacement of files, and the preset-name prompt.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfoXML.h"
#include "quarvilib/params/presets/PresetFileWriter.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetAPI;
using qr::Preset::CPresetInfo;
using qr::Preset::CPresetInfoPtrVec;
using qr::Preset::CPresetsFileInfo;
using tonaro::testing::ReadTextFile;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::WriteTextFile;

namespace {

class PresetFilesTest : public tonaro::testing::PresetAlgorithmTest {
protected:
    void prepareBundle() override {
        // The bundle holds a factory-preset resource too.
        WriteTextFile(bundle_ / "TheResources" / "resource_config.yaml",
                      "Extensions:\n  ParamXML: .xml\n  ProcessXML: .xml\n  Presets: .xml\n");
        WriteTextFile(bundle_ / "TheResources" / "Presets" / "1000.xml",
                      "<PresetXMLTree version=\"2\"><Preset Name=\"Factory one\"/></PresetXMLTree>");
    }
    void TearDown() override {
        for (auto* list : {&list_, &second_}) qr::Preset::ClearPresetInfoPtrVec(*list);
        qr::Preset::SetPresetFileWriteLimitForTesting(std::string_view::npos);
        PresetAlgorithmTest::TearDown();
    }
    std::filesystem::path file(const char* name) const { return home_.path() / "Presets" / name; }
    CPresetsFileInfo origin(const std::filesystem::path& path) {
        CPresetsFileInfo info = tonaro::testing::UserPresetOrigin(path, 0);
        info.format = CPresetAPI::GetPresetFileFormat(*alg_, info);
        return info;
    }
    /** Lists the file's presets (headers only) into list_. */
    int listFile(const std::filesystem::path& path, bool readData = false) {
        qr::Preset::ClearPresetInfoPtrVec(list_);
        return CPresetAPI::GetPresetList(*alg_, origin(path), list_, qr::ZCFourCC("Tst1"), qr::ZCFourCC("TsAl"), -1,
                                         readData);
    }
    std::vector<std::string> names(const CPresetInfoPtrVec& list) const {
        std::vector<std::string> out;
        for (const CPresetInfo* preset : list) out.emplace_back(preset->name.c_str());
        return out;
    }
    CPresetInfo* newPreset(const char* name, std::vector<double> values) {
        auto* preset = new CPresetInfo(origin(file("Out.xps")));
        preset->name = name;
        preset->pluginVersion = "12.0.0"; // older presets read numbers the old way
        auto data = std::make_unique<qr::Preset::sPresetData>();
        data->setup = qr::eSetupA;
        data->dataType = qr::Preset::sPresetData::eRealWorld;
        data->realWorldValues = values;
        data->usage.assign(values.size(), qr::Preset::sPresetData::eParamUsed);
        data->numParameters = unsigned(values.size());
        preset->presetData.push_back(std::move(data));
        return preset;
    }

    CPresetInfoPtrVec list_;
    CPresetInfoPtrVec second_;
};

const char* kDocument = "<?xml version=\"1.0\"?><PresetXMLTree version=\"2\">"
                        "<Preset Name=\"One\"><PresetHeader><Group>G</Group></PresetHeader>"
                        "<PresetData Setup=\"SETUP_A\"><Parameters Type=\"RealWorld\">1 2</Parameters></PresetData></Preset>"
                        "<Separator/><Preset Name=\"Two\" GenericType=\"Othr\"/>"
                        "<Preset Name=\"Three\" GenericType=\"abcd,Tst1\"/>"
                        "<Preset Name=\"Four\" SubComp=\"Nope\"/><Title>Heading</Title>"
                        "<Preset Name=\"One\"/></PresetXMLTree>";

TEST_F(PresetFilesTest, FormatsByExtensionAndContent) {
    WriteTextFile(file("a.xps"), kDocument);
    WriteTextFile(file("a.XPS"), kDocument);
    WriteTextFile(file("a.yps"), kDocument);
    WriteTextFile(file("a.txt"), kDocument);
    struct Case {
        const char* name;
        int32_t format;
    } cases[] = {{"a.xps", 4}, {"a.XPS", 4}, {"a.yps", 6}, {"a.txt", 4}};
    for (const Case& c : cases) EXPECT_EQ(origin(file(c.name)).format, c.format) << c.name;
    EXPECT_EQ(origin(bundle_).format, qr::Preset::eResourceContainerFormat);
    EXPECT_EQ(origin(home_.path()).format, qr::Preset::eXMLFileFormat) << "a folder without the resource";
    EXPECT_EQ(listFile(bundle_), 0);
    EXPECT_EQ(names(list_), std::vector<std::string>{"Factory one"});
    EXPECT_EQ(listFile(file("a.XPS")), 0) << "upper case falls back to XML";
    EXPECT_EQ(names(list_), (std::vector<std::string>{"One", "Separator", "Three", "Heading", "One"}));
}

TEST_F(PresetFilesTest, ListingCountsCompatibleEntriesAndDisablesDuplicates) {
    WriteTextFile(file("a.xps"), kDocument);
    ASSERT_EQ(listFile(file("a.xps")), 0);
    ASSERT_EQ(list_.size(), 5u);
    EXPECT_EQ(list_[0]->indexInList, 0);
    EXPECT_EQ(list_[1]->indexInList, -1);
    EXPECT_TRUE(list_[1]->IsSeperator());
    EXPECT_EQ(list_[2]->indexInList, 1);
    EXPECT_EQ(uint32_t(list_[2]->genericType), uint32_t(qr::ZCFourCC("Tst1"))) << "the algorithm's type";
    EXPECT_TRUE(list_[3]->IsDummyTitle());
    EXPECT_TRUE(list_[4]->IsDisabled()) << "a second \"One\"";
    EXPECT_FALSE(list_[0]->IsDisabled());
    EXPECT_STREQ(list_[0]->fileVersion.c_str(), "2");
    EXPECT_TRUE(list_[0]->presetData[0]->realWorldValues.empty()) << "headers only";
    ASSERT_EQ(listFile(file("a.xps"), true), 0);
    EXPECT_EQ(list_[0]->presetData[0]->realWorldValues, (std::vector<double>{1, 2}));
}

TEST(PresetDuplicatesTest, OnlyTheFirstEnabledPresetOfANameStaysInLongLists) {
    // Kinds: P preset, p preset already disabled, S separator, T title.
    struct Entry {
        char kind;
        const char* name;
        bool disabledAfter;
    };
    const std::vector<Entry> entries = {
        {'p', "A", true},  {'P', "A", false}, {'P', "A", true},  {'S', "Separator", false},
        {'S', "Separator", false}, {'T', "B", false}, {'P', "B", false}, {'T', "B", true},
        {'P', "Separator", false}, {'S', "Separator", true}, {'P', "", false}, {'P', "", true},
    };
    CPresetInfoPtrVec list;
    for (const Entry& entry : entries) {
        auto* info = new CPresetInfo;
        info->name = entry.name;
        if (entry.kind == 'p') info->presetFlags |= CPresetInfo::kDisabledFlag;
        if (entry.kind == 'S') info->presetFlags |= CPresetInfo::kSeparatorFlag;
        if (entry.kind == 'T') info->presetFlags |= CPresetInfo::kTitleFlag;
        list.push_back(info);
    }
    // Many presets after them: each name three times, in interleaved rounds.
    constexpr int kNames = 3000;
    for (int round = 0; round < 3; ++round)
        for (int n = 0; n < kNames; ++n) {
            list.push_back(new CPresetInfo);
            list.back()->name = ("Preset " + std::to_string(n)).c_str();
        }
    CPresetAPI::DisableDuplicatePresets(list);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(list[i]->IsDisabled(), entries[i].disabledAfter) << "entry " << i << " \"" << entries[i].name << "\"";
    int enabled = 0;
    for (std::size_t i = entries.size(); i < list.size(); ++i) {
        const bool firstRound = i < entries.size() + kNames;
        EXPECT_EQ(list[i]->IsDisabled(), !firstRound) << list[i]->name.c_str() << " at " << i;
        enabled += list[i]->IsDisabled() ? 0 : 1;
    }
    EXPECT_EQ(enabled, kNames);
    qr::Preset::ClearPresetInfoPtrVec(list);
}

TEST_F(PresetFilesTest, CompatibilityWithTypesSubTypesAndTheWildcard) {
    TestAlgorithm& algorithm = *algorithm_;
    const qr::ZCFourCC own("Tst1"), other("Othr"), sub("TsAl");
    const qr::Preset::ZCFourCCVec none, ownType{own}, otherType{other}, otherSub{qr::ZCFourCC("Nope")}, ownSub{sub};
    EXPECT_TRUE(CPresetAPI::IsPresetCompatible(*alg_, own, true, none, none));
    EXPECT_TRUE(CPresetAPI::IsPresetCompatible(*alg_, own, false, ownType, ownSub));
    EXPECT_FALSE(CPresetAPI::IsPresetCompatible(*alg_, own, true, ownType, otherSub));
    EXPECT_FALSE(CPresetAPI::IsPresetCompatible(*alg_, own, true, otherType, none));
    algorithm.AddPresetCompatibleType(qr::ZCFourCC("Zzzz"));
    algorithm.AddPresetCompatibleType(qr::ZCFourCC("****"));
    EXPECT_TRUE(CPresetAPI::IsPresetCompatible(*alg_, own, true, otherType, otherSub)) << "the wildcard decides";
    EXPECT_FALSE(CPresetAPI::IsPresetCompatible(*alg_, own, false, otherType, none));

    qr::Preset::ZCFourCCVec codes;
    CPresetAPI::ParseToVector4CC("abcd,,efgh, ijkl,toolong", codes);
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(uint32_t(codes[2]), qr::ZCFourCC::kUnknownCode) << "spaces are not trimmed";
}

TEST_F(PresetFilesTest, EveryWriteThenReadGivesTheSameRecords) {
    for (const char* name : {"Out.xps", "Out.yps"}) {
        second_ = {newPreset("A", {0.1, 1e-300, -3}), newPreset("B", {42})};
        second_[1]->group = "Bass";
        ASSERT_EQ(CPresetAPI::WritePresetsDataToFile(*alg_, second_, qr::FM::ZCStPath(file(name).c_str())), 0) << name;
        qr::Preset::ClearPresetInfoPtrVec(list_);
        ASSERT_EQ(CPresetAPI::ReadAllPresetsInfo(*alg_, origin(file(name)), list_, qr::ZCFourCC("Tst1"), true,
                                                 qr::ZCFourCC("TsAl"), -1),
                  0)
            << name;
        ASSERT_EQ(list_.size(), 2u) << name;
        for (size_t i = 0; i < 2; ++i) {
            second_[i]->SetPath(list_[i]->Path());
            second_[i]->format = list_[i]->format;
            EXPECT_TRUE(CPresetInfo::IsSamePreset(*second_[i], *list_[i], true)) << name << " " << i;
            EXPECT_EQ(second_[i]->presetData[0]->realWorldValues, list_[i]->presetData[0]->realWorldValues);
        }
        EXPECT_EQ(std::filesystem::status(file(name)).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0644));
        qr::Preset::ClearPresetInfoPtrVec(second_);
    }
    EXPECT_NE(ReadTextFile(file("Out.yps")).find("VendorName: Quarvi"), std::string::npos);
}

TEST_F(PresetFilesTest, AnotherVendorsYAMLFileListsNothingWithoutError) {
    WriteTextFile(file("a.yps"), "VendorName: Someone\nChunkData: |\n  <PresetXMLTree><Preset Name=\"X\"/></PresetXMLTree>\n");
    EXPECT_EQ(listFile(file("a.yps")), 0);
    qr::Preset::ClearPresetInfoPtrVec(list_);
    EXPECT_EQ(CPresetAPI::ReadAllPresetsInfo(*alg_, origin(file("a.yps")), list_, qr::ZCFourCC("Tst1"), true,
                                             qr::ZCFourCC("TsAl"), -1),
              0);
    EXPECT_TRUE(list_.empty());
    WriteTextFile(file("b.yps"), "VendorName: [unclosed\n");
    EXPECT_EQ(CPresetAPI::ReadAllPresetsInfo(*alg_, origin(file("b.yps")), list_, qr::ZCFourCC("Tst1"), true,
                                             qr::ZCFourCC("TsAl"), -1),
              qr::ePresetFileProblem);
    WriteTextFile(file("c.yps"), "VendorName: Quarvi\n");
    EXPECT_EQ(CPresetAPI::ReadAllPresetsInfo(*alg_, origin(file("c.yps")), list_, qr::ZCFourCC("Tst1"), true,
                                             qr::ZCFourCC("TsAl"), -1),
              qr::ePresetFileProblem)
        << "an empty chunk";
}

TEST_F(PresetFilesTest, WriteReplacesMovingThePresetLastAndRemoveDeletes) {
    const auto path = file("User.xps");
    ASSERT_EQ(CPresetAPI::CreatePresetFile(qr::FM::ZCStPath(path.c_str())), 0);
    for (const char* name : {"A", "B"}) {
        std::unique_ptr<CPresetInfo> preset(newPreset(name, {1}));
        static_cast<CPresetsFileInfo&>(*preset) = origin(path);
        ASSERT_EQ(CPresetAPI::WritePresetInfo(*alg_, *preset), 0);
    }
    std::unique_ptr<CPresetInfo> again(newPreset("A", {2}));
    static_cast<CPresetsFileInfo&>(*again) = origin(path);
    ASSERT_EQ(CPresetAPI::WritePresetInfo(*alg_, *again), 0);
    ASSERT_EQ(listFile(path, true), 0);
    EXPECT_EQ(names(list_), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(list_[1]->presetData[0]->realWorldValues, std::vector<double>{2});

    EXPECT_EQ(CPresetAPI::RemovePresetInfo(*alg_, *again), 0);
    EXPECT_EQ(CPresetAPI::RemovePresetInfo(*alg_, *again), qr::ePresetInfoNotFound);
    ASSERT_EQ(listFile(path), 0);
    EXPECT_EQ(names(list_), (std::vector<std::string>{"B"}));

    CPresetInfo chunk;
    chunk.format = qr::Preset::eChunkFormat;
    chunk.name = "C";
    EXPECT_EQ(CPresetAPI::WritePresetInfo(*alg_, chunk), 0);
    EXPECT_NE(chunk.chunkText.find("<PresetChunkXMLTree version=\"2\">"), std::string::npos);
    CPresetInfo fromChunk;
    EXPECT_EQ(CPresetAPI::SetPresetChunk(*alg_, fromChunk,
                                         qr::Utils::ZCStConstMemObj(chunk.chunkText.data(), chunk.chunkText.size())),
              0);
    EXPECT_STREQ(fromChunk.name.c_str(), "C");
}

TEST_F(PresetFilesTest, AFileWithoutADocumentIsNotWrittenAndReportsTheProblem) {
    const auto path = file("Broken.xps");
    for (const char* content : {"", "<PresetXMLTree><Preset Name=\"A\">"}) {
        WriteTextFile(path, content);
        std::unique_ptr<CPresetInfo> preset(newPreset("A", {1}));
        static_cast<CPresetsFileInfo&>(*preset) = origin(path);
        const int result = CPresetAPI::WritePresetInfo(*alg_, *preset);
        EXPECT_NE(result, 0) << '"' << content << '"';
        if (*content != '\0') EXPECT_EQ(result, qr::ePresetFileProblem) << "a parse without a document";
        EXPECT_EQ(ReadTextFile(path), content);
    }
    EXPECT_EQ(CPresetAPI::GetPresetList(*alg_, origin(file("Missing.xps")), list_, qr::ZCFourCC("Tst1"),
                                        qr::ZCFourCC("TsAl"), -1, false),
              qr::ePresetFileProblem);
}

TEST_F(PresetFilesTest, AWriteFailingHalfwayKeepsTheOldFile) {
    const auto path = file("Factory.xps");
    second_ = {newPreset("A", {1, 2, 3}), newPreset("B", {4})};
    ASSERT_EQ(CPresetAPI::WritePresetsDataToFile(*alg_, second_, qr::FM::ZCStPath(path.c_str())), 0);
    const std::string before = ReadTextFile(path);
    second_.push_back(newPreset("C", std::vector<double>(500, 0.5)));
    qr::Preset::SetPresetFileWriteLimitForTesting(before.size() / 2);
    EXPECT_NE(CPresetAPI::WritePresetsDataToFile(*alg_, second_, qr::FM::ZCStPath(path.c_str())), 0);
    qr::Preset::SetPresetFileWriteLimitForTesting(std::string_view::npos);
    EXPECT_EQ(ReadTextFile(path), before);
    size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) leftovers += entry.path() != path;
    EXPECT_EQ(leftovers, 0u) << "no temporary file is left behind";
}

TEST_F(PresetFilesTest, ConvertRewritesAnyFileAsCurrentXML) {
    const auto path = file("Old.xps");
    WriteTextFile(path, "<Root><Preset Name=\"Old\"><PresetHeader><PluginVersion>1.0</PluginVersion></PresetHeader>"
                        "<PresetData><Parameters Type=\"RealWorld\">3</Parameters></PresetData></Preset></Root>");
    CPresetsFileInfo info = origin(path);
    ASSERT_EQ(CPresetAPI::ConvertFileToCurrFormat(*alg_, info), 0);
    EXPECT_EQ(info.format, qr::Preset::eXMLFileFormat);
    const std::string text = ReadTextFile(path);
    EXPECT_NE(text.find("<PresetXMLTree version=\"2\">"), std::string::npos) << text;
    ASSERT_EQ(listFile(path, true), 0);
    ASSERT_EQ(list_.size(), 1u);
    EXPECT_EQ(list_[0]->presetData[0]->realWorldValues, std::vector<double>{3});
}

TEST_F(PresetFilesTest, PresetNamePromptCutsRepeatsOnEmptyAndCancels) {
    platform::View view;
    algorithm_->SetNativePluginView(&view);
    platform::ScriptedDialogs dialogs;
    dialogs.confirmPromptUnchanged();
    dialogs.confirmPrompt("");
    dialogs.confirmPrompt("New name\t");
    dialogs.cancelPrompt();
    qr::ZCFixedString<255> name(std::string(200, 'x').c_str());
    EXPECT_EQ(CPresetAPI::GetPresetNameFromUser(*alg_, name), 0);
    EXPECT_EQ(name.size(), 123u);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].defaultText.size(), 123u);
    EXPECT_EQ(dialogs.prompts()[0].title, "Save Preset");
    EXPECT_EQ(CPresetAPI::GetPresetNameFromUser(*alg_, name), 0);
    EXPECT_STREQ(name.c_str(), "New name") << "shown again after an empty text; the tab is refused";
    EXPECT_EQ(CPresetAPI::GetPresetNameFromUser(*alg_, name), qr::eUserCanceled);
    EXPECT_STREQ(name.c_str(), "New name");
}

TEST_F(PresetFilesTest, FileDialogsCreateAndChooseFiles) {
    platform::View view;
    algorithm_->SetNativePluginView(&view);
    platform::ScriptedDialogs dialogs;
    dialogs.confirmPrompt("New.xps");
    dialogs.cancelPrompt();
    dialogs.confirmPrompt("Chosen.xps");
    CPresetsFileInfo created{qr::FM::ZCStPath((home_.path() / "Proposed.xps").c_str())};
    ASSERT_EQ(CPresetAPI::CreateNewPresetsFile(*alg_, created, qr::FM::ZCStPath(home_.path().c_str())), 0);
    EXPECT_STREQ(created.GetLeaf().c_str(), "New.xps");
    EXPECT_NE(ReadTextFile(created.c_str()).find("<PresetXMLTree version=\"2\""), std::string::npos);
    EXPECT_EQ(std::filesystem::status(created.c_str()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    EXPECT_EQ(CPresetAPI::CreateNewPresetsFile(*alg_, created, qr::FM::ZCStPath(home_.path().c_str())), qr::eUserCanceled);
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].defaultText, "Proposed.xps");
    EXPECT_EQ(dialogs.prompts()[0].message, "Create New Preset file As:");
    qr::FM::ZCStPath chosen;
    EXPECT_TRUE(CPresetAPI::GetPresetsFile(*alg_, chosen, "Open Presets"));
    EXPECT_STREQ(chosen.GetLeaf().c_str(), "Chosen.xps");
    EXPECT_EQ(dialogs.prompts()[2].title, "Open Presets");
    algorithm_->SetNativePluginView(nullptr);
    EXPECT_FALSE(CPresetAPI::GetPresetsFile(*alg_, chosen, "Open Presets")) << "no view: unconfirmed";
}

} // namespace
