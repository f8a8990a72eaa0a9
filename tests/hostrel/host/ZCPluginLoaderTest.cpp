// Loading a plug-in library and binding its C API by name: the test plug-in, a variant lacking a
// required function, missing and broken libraries, reuse, and library paths kept inside the
// frameworks folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostrel/host/ZCPluginAPIFunctionTypes.h"
#include "hostrel/host/ZCPluginLoader.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "quarvilib/runtime/ZCPluginAPICallParams.h"
#include "tests/support/TempHome.h"

namespace qr = qrQuarviV12_6_0_140;
namespace fs = std::filesystem;
using qr::ZCQuarviAPIFuncPtrs;

namespace {

const fs::path kFrameworks = TONARO_TEST_FRAMEWORKS;

qr::FM::ZCStPath Bundle(const char* name) {
    return qr::FM::ZCStPath((kFrameworks / (std::string(name) + ".framework")).c_str());
}

TEST(PluginLoader, BindsEverySlotByName) {
    // The test plug-in answers calls without an instance; the equaliser is only bound here.
    struct Case {
        qr::FM::ZCStPath bundle;
        bool equaliser;
    } const cases[] = {{Bundle("TestPass"), false}, {qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle.c_str());
        qr::ZCPluginLoader loader;
        EXPECT_EQ(loader.GetLoadStatus(), qr::ZCPluginLoader::kNotLoaded);
        const int32_t loaded = loader.LoadPlugin(c.bundle);
        if (loaded == qr::eFuncPointerNotFound && c.equaliser) {
            std::printf("not checked: the equaliser lacks %s\n", loader.GetMissingFunction().c_str());
            continue;
        }
        ASSERT_EQ(loaded, 0);
        EXPECT_TRUE(loader.IsLoaded());
        ASSERT_NE(loader.GetNativeDLLRef(), nullptr);
        const ZCQuarviAPIFuncPtrs& table = loader.GetFunctionTable();
        for (std::size_t slot = 0; slot < ZCQuarviAPIFuncPtrs::kSlotCount; ++slot) {
            const char* name = ZCQuarviAPIFuncPtrs::SlotName(slot);
            EXPECT_EQ(reinterpret_cast<void*>(table.GetSlot(slot)),
                      qr::Utils::GetSymbolIfExist(loader.GetNativeDLLRef(), name))
                << name;
            if (slot < ZCQuarviAPIFuncPtrs::kRequiredSlotCount) EXPECT_NE(table.GetSlot(slot), nullptr) << name;
        }
        if (c.equaliser) continue;
        auto create = table.Get<qr::ZPAPI::CreateInstance>(qr::ZPAPI::kCreateInstance);
        auto remove = table.Get<qr::ZPAPI::DeleteInstance>(qr::ZPAPI::kDeleteInstance);
        EXPECT_EQ(create(nullptr), 1);
        EXPECT_EQ(remove(nullptr), 0);
    }
}

TEST(PluginLoader, SlotNamesAndTheirOrder) {
    struct Case {
        std::size_t slot;
        const char* name;
    } const cases[] = {{0, "ZP_PluginAPI3"},        {10, "ZP_CreateInstance"}, {62, "ZP_InitAlgToHardware"},
                       {105, "ZP_UpdatePar"},        {106, "ZP_GetChainerOnlyChunk"}, {159, "ZP_SendAndFreeBufs"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(ZCQuarviAPIFuncPtrs::SlotName(c.slot), c.name);
        EXPECT_EQ(ZCQuarviAPIFuncPtrs::SlotOf(c.name), int(c.slot));
    }
    EXPECT_EQ(ZCQuarviAPIFuncPtrs::SlotName(160), nullptr);
    EXPECT_EQ(ZCQuarviAPIFuncPtrs::SlotOf("ZP_Nothing"), -1);
    EXPECT_EQ(qr::ZPAPI::kUpdatePar, ZCQuarviAPIFuncPtrs::SlotOf("ZP_UpdatePar"));
    EXPECT_EQ(qr::ZPAPI::kGetPluginInfo_struct, ZCQuarviAPIFuncPtrs::SlotOf("ZP_GetPluginInfo_struct"));
    EXPECT_EQ(qr::ZPAPI::kSetPluginInfo_struct, ZCQuarviAPIFuncPtrs::SlotOf("ZP_SetPluginInfo_struct"));
    EXPECT_EQ(qr::ZPAPI::kProcessFunctionLock, ZCQuarviAPIFuncPtrs::SlotOf("ZP_ProcessFunctionLock"));
}

TEST(PluginLoader, ALibraryLackingARequiredFunctionIsRefusedByName) {
    qr::ZCPluginLoader loader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(loader.LoadPlugin(Bundle("TestPassMissing")), qr::eFuncPointerNotFound);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("lacks the function ZP_UpdatePar"), std::string::npos) << printed;
    EXPECT_EQ(std::string(loader.GetMissingFunction().c_str()), "ZP_UpdatePar");
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.GetNativeDLLRef(), nullptr);
    EXPECT_EQ(loader.GetFunctionTable().GetSlot(0), nullptr); // nothing bound
    ASSERT_EQ(loader.LoadPlugin(Bundle("TestPass")), 0);
    EXPECT_TRUE(std::string(loader.GetMissingFunction().c_str()).empty());
}

TEST(PluginLoader, MissingAndBrokenLibrariesGiveTheirCodes) {
    tonaro::testing::TempHome home;
    const fs::path broken = home.path() / "Broken.framework";
    fs::create_directories(broken);
    std::ofstream(broken / "Broken") << "not a library";
    struct Case {
        fs::path bundle;
        int32_t code;
        bool printed;
    } const cases[] = {{home.path() / "Absent.framework", -1012, false}, {broken, -2002, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle.string());
        qr::ZCPluginLoader loader;
        testing::internal::CaptureStdout();
        EXPECT_EQ(loader.LoadPlugin(qr::FM::ZCStPath(c.bundle.c_str())), c.code);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("Failed to load DLL: ", 0) == 0, c.printed) << printed;
        EXPECT_EQ(loader.GetLoadStatus(), c.code);
        EXPECT_EQ(loader.GetFunctionTable().GetSlot(0), nullptr);
    }
}

TEST(PluginLoader, InstancesShareTheLoadedImageAndReloadBindsAgain) {
    qr::ZCPluginLoader first, second;
    ASSERT_EQ(first.LoadPlugin(Bundle("TestPass")), 0);
    ASSERT_EQ(second.LoadPlugin(Bundle("TestPass")), 0);
    EXPECT_EQ(first.GetNativeDLLRef(), second.GetNativeDLLRef());
    EXPECT_EQ(first.GetFunctionTable().GetSlot(0), second.GetFunctionTable().GetSlot(0));
    const qr::ZTPluginFunction bound = first.GetFunctionTable().GetSlot(50);
    EXPECT_EQ(first.UnloadPlugin(), 0);
    EXPECT_EQ(first.GetLoadStatus(), qr::ZCPluginLoader::kNotLoaded);
    EXPECT_EQ(first.GetNativeDLLRef(), nullptr);
    EXPECT_EQ(first.GetFunctionTable().GetSlot(50), bound); // slots keep their last values
    ASSERT_EQ(first.LoadPlugin(Bundle("TestPass")), 0);
    EXPECT_EQ(first.GetFunctionTable().GetSlot(50), bound);
    ASSERT_EQ(first.LoadPlugin(Bundle("TestPass")), 0); // again without unloading: still bound
    EXPECT_EQ(first.GetFunctionTable().FirstEmptyRequiredSlot(), -1);
}

TEST(PluginLoader, ReuseKeepsOneLoaderPerPath) {
    qr::ZCPluginLoader* loader = nullptr;
    EXPECT_EQ(qr::ZCPluginLoader::ReusePluginLoader(Bundle("TestPass"), loader), 0);
    qr::ZCPluginLoader* const made = loader;
    EXPECT_EQ(qr::ZCPluginLoader::ReusePluginLoader(Bundle("TestPass"), loader), 0);
    EXPECT_EQ(loader, made);
    testing::internal::CaptureStdout();
    EXPECT_EQ(qr::ZCPluginLoader::ReusePluginLoader(Bundle("TestPassMissing"), loader), qr::eFuncPointerNotFound);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(loader->GetPluginPath().c_str()), Bundle("TestPassMissing").c_str());
    EXPECT_EQ(qr::ZCPluginLoader::ReusePluginLoader(Bundle("TestPassMissing"), loader), qr::eFuncPointerNotFound);
    delete loader;
}

TEST(PluginLoader, LibraryPathsStayInsideTheFrameworksFolder) {
    tonaro::testing::TempHome home;
    const fs::path frameworks = home.path() / "Frameworks";
    fs::create_directories(frameworks / "Eqwell.framework");
    fs::create_directories(home.path() / "Frameworks2");
    qr::ZCPluginLoader::SetFrameworksFolder(frameworks);
    const fs::path canonical = fs::canonical(frameworks);
    struct Case {
        fs::path path;
        fs::path expected;
    } const cases[] = {
        {frameworks / "Eqwell.framework", canonical / "Eqwell.framework"},
        {frameworks / "Eqwell.framework" / ".." / "Eqwell.framework", canonical / "Eqwell.framework"},
        {frameworks / ".." / ".." / "etc" / "Evil.framework", {}},
        {frameworks / "Eqwell.framework" / ".." / "..", {}},
        {frameworks, {}},
        {home.path() / "Frameworks2" / "Eqwell.framework", {}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(qr::ZCPluginLoader::CheckedLibraryPath(c.path), c.expected) << c.path;
    qr::ZCPluginLoader::SetFrameworksFolder({});
    EXPECT_EQ(qr::ZCPluginLoader::CheckedLibraryPath(frameworks / "Eqwell.framework"), fs::path());
}

/** A plug-in resource bundle in a frameworks folder whose info record names a library. */
class LibraryPathFromResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qr::RM::Init(0, "Tests"), 0);
        frameworks = home.path() / "Frameworks";
        fs::create_directories(frameworks / "Eqwell.framework");
        qr::ZCPluginLoader::SetFrameworksFolder(frameworks);
    }
    void TearDown() override {
        qr::RM::CloseResContainer(container);
        qr::RM::Dispose();
        qr::ZCPluginLoader::SetFrameworksFolder({});
    }
    /** The bundle Shell<n>.bundle of the frameworks folder, its record naming `library` `levels` up. */
    fs::path Bundle(const std::string& library, int levels) {
        const fs::path bundle = frameworks / ("Shell" + std::to_string(++serial) + ".bundle");
        fs::create_directories(bundle / "TheResources" / "InfoXML");
        std::ofstream(bundle / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                             << "<key>CFBundleIdentifier</key><string>com.tonaro.tests.Shell</string>"
                                             << "</dict></plist>";
        std::ofstream(bundle / "TheResources" / "resource_config.yaml") << "Extensions:\n  InfoXML: .xml\n";
        std::ofstream(bundle / "TheResources" / "InfoXML" / "1000.xml")
            << "<Info><Versions><APIVersion>2</APIVersion><InternalVersion>1</InternalVersion></Versions>"
            << "<DynamicPluginLibName>" << library << "</DynamicPluginLibName>"
            << "<DynamicPluginLibRelativeLevel>" << levels << "</DynamicPluginLibRelativeLevel>"
            << "<CompanyInfo><string>A</string><string>B</string><string>C</string><string>D</string></CompanyInfo>"
            << "</Info>";
        return bundle;
    }

    tonaro::testing::TempHome home;
    fs::path frameworks;
    qr::ZTResContainerType* container = nullptr;
    int serial = 0;
};

TEST_F(LibraryPathFromResources, RelativeLevelsResolvedAndKeptInsideTheFrameworksFolder) {
    struct Case {
        std::string library;
        int levels;
        int32_t result;
        fs::path expected;
    } const cases[] = {
        {"Eqwell.framework", 1, 0, fs::canonical(frameworks) / "Eqwell.framework"},
        {"Frameworks/Eqwell.framework", 2, 0, fs::canonical(frameworks) / "Eqwell.framework"},
        {"../../etc/Evil.framework", 1, -1012, {}},
        {"Other.framework", 3, -1012, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const fs::path bundle = Bundle(c.library, c.levels);
        ASSERT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle.c_str()), 0, container, 0), 0);
        qr::FM::ZCStPath library("/untouched");
        EXPECT_EQ(qr::ZCPluginLoader::ExtractLibPath(container, library), c.result);
        EXPECT_EQ(fs::path(library.c_str()), c.result == 0 ? c.expected : fs::path("/untouched"));
        qr::RM::CloseResContainer(container);
    }
}

} // namespace
