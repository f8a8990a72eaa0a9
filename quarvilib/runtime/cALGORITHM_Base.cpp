// The algorithm's one-line members, its default hooks and the process-memory request.
#include <cmath>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/scan/ZSProcessMemoryRequest.h"

namespace qrQuarviV12_6_0_140 {

namespace {
constexpr ZCFourCC kChildVariationAffiliation(0x61727469u); // "arti"
}

bool cALGORITHM::IsChildVariation() const {
    return GetCD().componentAffiliation == kChildVariationAffiliation;
}

int cALGORITHM::SetShowMode(bool show) {
    fShowMode = show;
    return SetShowMode_Self();
}

int cALGORITHM::SetAutoCallBack(ZTAutoCallBack callback, int64_t refCon) {
    fAutoCallBack = callback;
    fAutoRefCon = refCon;
    return 0;
}

int cALGORITHM::GetPluginResource(const ZCResKey& key, Utils::ZCStMemObj& data) const {
    return RM::GetRawResourceData(ResourceContainer(), key, data);
}

int cALGORITHM::FillMenuItemInfo(unsigned long index, PluginViewManager::ZCMenuItemInfo& item) {
    if (index < GetNumParams()) {
        item.flags |= kMenuItemParamFlags;
        item.userData = int64_t(std::trunc(RealWorldToState(index, GetParamRealWorld(index))));
    }
    return FillMenuItemInfoSelf(index, item);
}

void cALGORITHM::BreakChainAtLastBuffer() {
    fMeterChain.BreakAtLastBuffer();
}

// Hooks a plug-in may override.

int cALGORITHM::FillMenuItemInfoSelf(unsigned long, PluginViewManager::ZCMenuItemInfo&) {
    return 0;
}
int cALGORITHM::GetActualOutInSizeSelf(int) const {
    return 0;
}
int cALGORITHM::DoParamsMatch(unsigned long, unsigned long, int) const {
    return 0;
}
void cALGORITHM::CreateMenuWithAlg(ZSMenu&, unsigned long) {}
void cALGORITHM::HandleWithSelectionMenuToAlg(unsigned long, int, bool&) {}
void cALGORITHM::HandleWithSelectionMenuToAlgSelf(unsigned long, int) {}
int cALGORITHM::SetChainerOutputsOffset(int, int) {
    return 0;
}
int cALGORITHM::SetChainerInputsOffset(int, int) {
    return 0;
}
int cALGORITHM::SetChainerSideChainOffset(int, int) {
    return 0;
}
int cALGORITHM::SetSideChainNum(unsigned int) {
    return 0;
}
int cALGORITHM::UpdateAdditionalGuiPosition(const char*, const ZCPoint2D<short>*) {
    return 0;
}
void cALGORITHM::LimitLoadedRealWorld(unsigned long, EPluginSetup) {}
bool cALGORITHM::ShouldUseParamInitalValueInsteadOfResetValue(unsigned long) const {
    return false;
}
std::unique_ptr<ZCAutomationControl> cALGORITHM::CreateSpecificAutomationControls(const char*) {
    return nullptr;
}
std::unique_ptr<ZCBaseControl> cALGORITHM::CreateSpecificControls(CStandardGUI_X*, const ZCFixedStringBase&) {
    return nullptr;
}
std::unique_ptr<ZCBaseControl> cALGORITHM::CreateCustomToolbarControls(CStandardGUI_X*, const ZCFixedStringBase&) {
    return nullptr;
}
int cALGORITHM::DefaultGUIFinishCreateSelf(CStandardGUI_X*) {
    return 0;
}
int cALGORITHM::InitDefaultGUISelf(CStandardGUI_X*) {
    return 0;
}
int cALGORITHM::DestroyDefaultGUISelf(CStandardGUI_X*) {
    return 0;
}

// Process code.

int cALGORITHM::GetProcessCodeManagerXML(XML::CXMLElement& element) const {
    fProcessCodeManager.WriteToXML(&element);
    return 0;
}

int cALGORITHM::GetProcessCodeManagerMemObj(Utils::ZCStMemObj& memory) const {
    XML::CXMLElement root("ProcessCodeManager", "");
    GetProcessCodeManagerXML(root);
    return XML::CXMLTreeBuilder(root).WriteToZCStMemObj(memory);
}

// Process memory.

int cALGORITHM::GetProcessMemoryRequest(ProcessMemory::ZSProcessMemoryRequest& request) const {
    request.numCoefs = DSPReqRes().internalY;
    request.numStates = DSPReqRes().internalX;
    request.extBuffs = DSPReqRes().extBuffs;
    request.execRefCon = GetExecRefcon();
    return 0;
}

int cALGORITHM::SetExtBuffInfo(const ProcessMemory::ExtBuffVector& externals) {
    DSPReqRes().extBuffs = externals;
    return 0;
}

int cALGORITHM::GetExternalBuffersInfo(ProcessMemory::ExtBuffVector& externals) const {
    externals = DSPReqRes().extBuffs;
    return 0;
}

cALGORITHM::Buffer* cALGORITHM::PrepareExtReadBuffer(const ProcessMemory::sEXT_BUFF* external, int index,
                                                     int count) const {
    return PrepareExtBuffer(external, fMemory.ReadOperation(), index, count);
}

cALGORITHM::Buffer* cALGORITHM::PrepareExtWriteBuffer(const ProcessMemory::sEXT_BUFF* external, int index,
                                                      int count) const {
    return PrepareExtBuffer(external, fMemory.WriteOperation(), index, count);
}

cALGORITHM::Buffer* cALGORITHM::PrepareExtReadWriteBuffer(const ProcessMemory::sEXT_BUFF* external, int index,
                                                          int count) const {
    return PrepareExtBuffer(external, fMemory.ReadWriteOperation(), index, count);
}

} // namespace qrQuarviV12_6_0_140
