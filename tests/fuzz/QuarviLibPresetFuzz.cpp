// The plug-in runtime's preset files and plug-in specific blocks: the first byte picks an XML
// preset file, a YAML preset file or one "PluginSpecific" element; the rest is read, listed
// with data, written back and read again. Refused input answers a code; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Paths.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/sPluginSpecific.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace {

using namespace qrQuarviV12_6_0_140;

class FuzzAlgorithm final : public cALGORITHM {
public:
    // component() runs before the base class is constructed, which works because it is static and
    // touches no member. The type Tst1 and subtype TsAl are also what presetFile passes to
    // ReadAllPresetsInfo, so the two places have to change together.
    explicit FuzzAlgorithm(ZTResContainerType*& container) : cALGORITHM(component(), container) {
        SetAlgType(ZCFourCC("Tst1"));
    }

private:
    static QuarviComponentInfo component() {
        QuarviComponentInfo info;
        info.componentSubType = ZCFourCC("TsAl");
        return info;
    }
    Buffer* UpdateParamSelf(unsigned long) override { return nullptr; }
    Buffer* UpdateAlgSelf() override { return nullptr; }
    Buffer* InitAlgSelf() override { return nullptr; }
    int UpdateDisplaySelf(unsigned long) override { return 0; }
    int GetInitialStatesSelf(char*) override { return 0; }
};

/** A folder of the process for the files of one input, also the process's home (so cache
    files go there too); removed at exit. */
const std::filesystem::path& workFolder() {
    // The initialiser runs once, on the first call. The path is allocated and not deleted, so it
    // is still valid when the exit handler reads it.
    static const std::filesystem::path* folder = [] {
        // mkdtemp replaces the six trailing X in place, hence a string of its own that can be
        // written to.
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-preset-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* made = new std::filesystem::path(pattern);
        ::setenv("TONARO_HOME", pattern.c_str(), 1);
        platform::resetAppHomeForTesting();
        // The error_code overload keeps a failed removal from throwing during exit. A trap ends
        // the process without running exit handlers, so the folder of a failing input stays
        // behind.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*folder, ec);
        });
        return made;
    }();
    return *folder;
}

// One algorithm serves all inputs of the process, so whatever state an input leaves in it is there
// for the next. workFolder() goes first: the home has to be in place before RM::Init and the
// constructor run.
FuzzAlgorithm& algorithm() {
    static ZTResContainerType* container = nullptr;
    static FuzzAlgorithm* made = [] {
        workFolder();
        RM::Init(0, "Fuzz");
        return new FuzzAlgorithm(container);
    }();
    return *made;
}

Preset::CPresetsFileInfo origin(const std::filesystem::path& path, const CPublicAlg& alg) {
    Preset::CPresetsFileInfo info{FM::ZCStPath(path.c_str())};
    info.section = Preset::eUserSection;
    info.format = Preset::CPresetAPI::GetPresetFileFormat(alg, info);
    return info;
}

void presetFile(const std::string& text, const char* extension) {
    const CPublicAlg alg(&algorithm());
    const auto in = workFolder() / (std::string("in.") + extension);
    // The temporary stream closes at the end of this statement, so the text has left its buffer
    // before the read below. The name is reused for each input, and trunc drops the bytes of the
    // one before.
    std::ofstream(in, std::ios::binary | std::ios::trunc) << text;
    Preset::CPresetInfoPtrVec list;
    Preset::CPresetAPI::ReadAllPresetsInfo(alg, origin(in, alg), list, ZCFourCC("Tst1"), true, ZCFourCC("TsAl"), -1);
    const auto out = workFolder() / (std::string("out.") + extension);
    // The counts are compared only when the write succeeded. The list itself may be empty, since
    // the code of the first read is not looked at.
    if (Preset::CPresetAPI::WritePresetsDataToFile(alg, list, FM::ZCStPath(out.c_str())) == eNoErr) {
        Preset::CPresetInfoPtrVec again;
        Preset::CPresetAPI::ReadAllPresetsInfo(alg, origin(out, alg), again, ZCFourCC("Tst1"), true, ZCFourCC("TsAl"), -1);
        // Everything written is read back: the same number of presets.
        if (again.size() != list.size()) __builtin_trap();
        Preset::ClearPresetInfoPtrVec(again);
    }
    Preset::ClearPresetInfoPtrVec(list);
}

void block(const std::string& text) {
    XML::CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(text.data(), text.size()) != eNoErr || !root.IsUsable()) return;
    Preset::sPluginSpecific specific;
    specific.presetFilePath = FM::ZCStPath((workFolder() / "Block.xps").c_str());
    specific.loadData = true;
    specific.ReadFromXML(root);
    XML::CXMLElement written("PluginSpecific", "");
    specific.WriteToXML(written);
    std::vector<uint8_t> buffer(4096);
    Preset::CPresetInfo::GetPluginSpecificData(specific, buffer.data(), buffer.size(), Preset::eEndianitySwap32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The remainder makes any first byte valid: 5 leaves 2 and goes to block. A single-byte input
    // gives an empty text.
    switch (data[0] % 3) {
    case 0: presetFile(text, "xps"); break;
    case 1: presetFile(text, "yps"); break;
    default: block(text); break;
    }
    return 0;
}
