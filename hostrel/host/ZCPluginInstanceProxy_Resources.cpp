// The instance proxy's reads out of the plug-in: resources straight from its library, its native
// process function, its process-code descriptions and its DSP resource record.
#include "hostrel/host/ZCPluginInstanceProxyCalls.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStRes.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/runtime/selectors/PluginInfoSelectors.h"
#include "quarvilib/scan/CProcessCodeManager.h"
#include "quarvilib/scan/SDSPReqRes.h"
#include "quarvilib/scan/ZCNativeProcessFunc.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kPageTableType = "PageTable";
constexpr short kPageTableID = 3950;

} // namespace

int32_t ZCPluginInstanceProxy::InitNativeProcessFunc(ZCNativeProcessFunc& function) {
    ZCFixedString<1023> library;
    if (const int32_t result = GetPluginInfo(kGetPluginInfoType_PathToProcessDLL, library); result != 0) return result;
    const FM::ZCStPath path(library.c_str());
    if (path.GetErrorCode() != 0) return path.GetErrorCode();
    ZCFixedString<63> name;
    if (const int32_t result = GetPluginInfo(kGetPluginInfoType_ProcessFunctionName, name); result != 0) return result;
    function.LoadProcessFunc(path, name.c_str());
    return function.GetErrorCode();
}

int32_t ZCPluginInstanceProxy::GetProcessCodeManagerXML(CProcessCodeManager& manager) {
    Utils::ZCStMemObj xml;
    if (const int32_t result = GetPluginInfo(kGetPluginInfoType_ProcessCodeManagerXML, xml); result != 0)
        return result;
    XML::CXMLElement root;
    const int32_t built = XML::CXMLTreeBuilder(root).BuildFromZCStMemObj(xml);
    if (built == 0) manager.ReadFromXML(&root);
    return built;
}

int32_t ZCPluginInstanceProxy::GetReqRes(ProcessMemory::SDSPReqRes& record) {
    GetPluginInfo_struct(kGetPluginInfoType_DSPReqRes, &record);
    return 0;
}

namespace {

int32_t ResourceOf(ZTNativeDLLRefType* library, const ZCResKey& key, Utils::ZCStMemObj& out) {
    RM::ZCStResContainer container(library, 0);
    if (!container.IsValidSelf() || container.GetErrorCode() != 0)
        return container.GetErrorCode() != 0 ? container.GetErrorCode() : int32_t(eGenericErr);
    RM::ZCStRes resource(container.GetResContainerRef(), key);
    if (!resource.IsValidSelf()) return resource.GetErrorCode() != 0 ? resource.GetErrorCode() : int32_t(eGenericErr);
    return resource.CopyResourceToZCStMemObj(out);
}

} // namespace

int32_t ZCPluginInstanceProxy::GetResourceFromPlugin(ZCFourCC type, short id, Utils::ZCStMemObj& out) {
    if (!Has(kLibraryLoaded)) return kErrLibraryNotLoaded;
    return ResourceOf(fLoader->GetNativeDLLRef(), ZCResKey(ZCResKey::Text(type.GetString()), int16_t(id)), out);
}

int32_t ZCPluginInstanceProxy::GetPageTableResource(Utils::ZCStMemObj& out) {
    if (!Has(kLibraryLoaded)) return kErrLibraryNotLoaded;
    return ResourceOf(fLoader->GetNativeDLLRef(), ZCResKey(kPageTableType, kPageTableID), out);
}

} // namespace qrQuarviV12_6_0_140
