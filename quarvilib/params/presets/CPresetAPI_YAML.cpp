// YAML preset files: a mapping of plug-in facts, the plug-in's own keys and the preset document.
#include <yaml-cpp/yaml.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/files/WholeFiles.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/PresetFileWriter.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Preset {

// The text is cleared first and filled last, so it is non-empty only when the whole path
// succeeded. Read errors are passed on as they are, while exceptions raised during parsing or
// lookup become ePresetFileProblem.
int CPresetAPI::GetDataChunkFromYAMLPresetFile(const CPublicAlg& alg, const FM::ZCStPath& path, std::string& text) {
    text.clear();
    Utils::ZCStMemObj bytes;
    const int result = FM::ReadFileToZCStMemObj(path, bytes);
    if (result != eNoErr) return result;
    try {
        // The length is given explicitly because the file bytes need no terminating zero. An empty
        // file parses to a null node, which is not a mapping and so ends as success without text.
        const YAML::Node document =
            YAML::Load(std::string(static_cast<const char*>(bytes.GetPtr()), bytes.GetPtrSize()));
        if (!document.IsMap()) return result;
        const YAML::Node vendor = document["VendorName"];
        // The comparison is exact, including letter case.
        if (!vendor.IsScalar() || vendor.Scalar() != "Quarvi") return kForeignVendorYAMLFile;
        // The algorithm receives its own keys before ChunkData is examined, so it may already have
        // taken them over when no preset text results.
        alg.Algorithm()->SetPresetSpecificDataFromYaml(document);
        const YAML::Node chunk = document["ChunkData"];
        if (chunk.IsScalar()) text = chunk.Scalar();
    } catch (...) {
        text.clear();
        return ePresetFileProblem;
    }
    return result;
}

// VendorName and ChunkData are the keys GetDataChunkFromYAMLPresetFile looks up, so renaming
// either here breaks reading. The output string is assigned only once the emitter reports success.
int CPresetAPI::PrepareYAMLPresetString(const CPublicAlg& alg, const std::string& xml, std::string& yaml) {
    cALGORITHM& algorithm = *alg.Algorithm();
    const QuarviComponentInfo& component = algorithm.GetCD();
    try {
        YAML::Emitter out;
        out << YAML::BeginMap;
        out << YAML::Key << "GenericType" << YAML::Value << algorithm.GetAlgType().GetString().c_str();
        out << YAML::Key << "PluginName" << YAML::Value << component.shortName.c_str();
        out << YAML::Key << "PluginSubComp" << YAML::Value << component.componentSubType.GetString().c_str();
        out << YAML::Key << "PluginVersion" << YAML::Value << component.pluginExternalVersion.GetString(4).c_str();
        out << YAML::Key << "VendorName" << YAML::Value << component.vendorName.c_str();
        // Runs while the mapping is still open, so the algorithm has to emit complete key and
        // value pairs and close whatever it opens.
        algorithm.GetPresetSpecificDataAsYaml(out);
        // The literal style asks for a block that keeps the line breaks of the XML, so the
        // document stays readable inside the YAML file.
        out << YAML::Key << "ChunkData" << YAML::Value << YAML::Literal << xml;
        out << YAML::EndMap;
        // The emitter records misuse in its state instead of throwing, so this check is needed
        // besides the catch.
        if (!out.good()) return eGenericErr;
        yaml = out.c_str();
    } catch (...) {
        return eGenericErr;
    }
    return eNoErr;
}

int CPresetAPI::WriteYAMLPresetFile(const FM::ZCStPath& path, const std::string& text) {
    return WritePresetFileReplacing(path, text);
}

} // namespace qrQuarviV12_6_0_140::Preset
