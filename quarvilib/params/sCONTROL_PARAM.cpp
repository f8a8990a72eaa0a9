/*
 * Keeps a parameter's attachments in step with its value part: graph objects and extension data
 * per setup, the extension itself and the list of controls. Copies clone what is owned but share
 * the control pointers. The extension holds a raw pointer to extension data, so code that
 * replaces, copies or releases that data has to repoint or drop the extension as well. Controls
 * learn of changes through UpdateControllers and UpdateDisabledMode, which call them one after the
 * other.
 */
#include "quarvilib/params/sCONTROL_PARAM.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

std::unique_ptr<ZCGraphDataBase> cloneOf(const ZCGraphDataBase* graph) { return graph ? graph->Clone() : nullptr; }

std::unique_ptr<ZCParamExtension::Data> copyOf(const ZCParamExtension::Data* data) {
    return data ? data->CreateCopy() : nullptr;
}

} // namespace

sCONTROL_PARAM::sCONTROL_PARAM() { resetOwnScalars(); }

sCONTROL_PARAM::sCONTROL_PARAM(const sCONTROL_PARAM& other) : ZCParam_Base(other) {
    resetOwnScalars();
    copyOwnedObjects(other);
}

sCONTROL_PARAM& sCONTROL_PARAM::operator=(const sCONTROL_PARAM& other) {
    // Self-assignment returns early and so leaves a running drag alone; assigning from another
    // record resets the drag start values.
    if (this == &other) return *this;
    ZCParam_Base::operator=(other);
    copyOwnedObjects(other);
    return *this;
}

sCONTROL_PARAM::~sCONTROL_PARAM() {
    // The extension goes first because it may point at an object in m_ExtensionData, which is
    // released after it.
    m_Extension.reset();
    for (int setup = 0; setup < kNumSetups; ++setup) {
        m_GraphData[setup].reset();
        m_ExtensionData[setup].reset();
    }
}

void sCONTROL_PARAM::copyOwnedObjects(const sCONTROL_PARAM& other) {
    for (int setup = 0; setup < kNumSetups; ++setup) {
        m_GraphData[setup] = cloneOf(other.m_GraphData[setup].get());
        m_ExtensionData[setup] = copyOf(other.m_ExtensionData[setup].get());
    }
    m_Extension = other.m_Extension ? other.m_Extension->CreateCopy() : nullptr;
    // The copied extension is pointed at this record's own setup A data, or at null if there is
    // none, so that it does not depend on the lifetime of the source record.
    if (m_Extension) m_Extension->SetDataPtr(m_ExtensionData[eSetupA].get());
    m_Controllers = other.m_Controllers;
    std::copy(std::begin(other.m_CurrentImageIndex), std::end(other.m_CurrentImageIndex), m_CurrentImageIndex);
    m_MouseDeltaFunc = other.m_MouseDeltaFunc;
    m_LinkGroups = other.m_LinkGroups;
    m_ControlledLinkGroups = other.m_ControlledLinkGroups;
    m_dMouseAcceleration = other.m_dMouseAcceleration;
    std::copy(std::begin(other.m_SubViewRegistration), std::end(other.m_SubViewRegistration), m_SubViewRegistration);
    m_SubViewControls = other.m_SubViewControls;
    m_dDragStartState = kNoDrag;
    m_dDragStartRealWorld = 0.0;
}

void sCONTROL_PARAM::resetOwnScalars() {
    m_CurrentImageIndex[0] = m_CurrentImageIndex[1] = -1;
    m_dMouseAcceleration = kNoMouseAcceleration;
    m_MouseDeltaFunc = nullptr;
    m_dDragStartState = kNoDrag;
    m_dDragStartRealWorld = 0.0;
    m_SubViewRegistration[0] = m_SubViewRegistration[1] = kNoSubView;
}

void sCONTROL_PARAM::ResetMembers() {
    m_Extension.reset();
    for (int setup = 0; setup < kNumSetups; ++setup) {
        m_GraphData[setup].reset();
        m_ExtensionData[setup].reset();
    }
    ZCParam_Base::ResetMembers();
    resetOwnScalars();
}

void sCONTROL_PARAM::CopySetup(EPluginSetup from, EPluginSetup to) {
    if (!isSetup(from) || !isSetup(to) || from == to) return;
    ZCParam_Base::CopySetup(from, to);
    m_GraphData[to] = cloneOf(m_GraphData[from].get());
    copyExtensionData(from, to);
}

void sCONTROL_PARAM::copyExtensionData(EPluginSetup from, EPluginSetup to) {
    ZCParamExtension::Data* source = m_ExtensionData[from].get();
    ZCParamExtension::Data* target = m_ExtensionData[to].get();
    // Copying into an existing target keeps its address, so an extension pointing at it stays
    // valid. If either side is missing, the target is replaced by a clone or by null.
    if (source && target)
        source->CopyContent(*target);
    else
        SetParamExtensionData(to, copyOf(source));
}

ZCGraphDataBase* sCONTROL_PARAM::GetGraphDataObject(EPluginSetup setup) const {
    return isSetup(setup) ? m_GraphData[setup].get() : nullptr;
}

void sCONTROL_PARAM::SetGraphDataObject(EPluginSetup setup, const ZCGraphDataBase* graph) {
    // The clone is made before the old object is released, so passing the record's own object
    // works.
    if (isSetup(setup)) m_GraphData[setup] = cloneOf(graph);
}

void sCONTROL_PARAM::SetGraphDataObject(const ZCGraphDataBase* graph) {
    SetGraphDataObject(eSetupA, graph);
    SetGraphDataObject(eSetupB, graph);
}

void sCONTROL_PARAM::ClearGraphDataObject(EPluginSetup setup) {
    if (isSetup(setup)) m_GraphData[setup].reset();
}

void sCONTROL_PARAM::ClearGraphDataObject() {
    ClearGraphDataObject(eSetupA);
    ClearGraphDataObject(eSetupB);
}

void sCONTROL_PARAM::SwapGraphDataObject(EPluginSetup first, EPluginSetup second) {
    // Only ownership moves: pointers handed out earlier stay valid but now belong to the other
    // setup.
    if (isSetup(first) && isSetup(second) && first != second) std::swap(m_GraphData[first], m_GraphData[second]);
}

void* sCONTROL_PARAM::GetGraph(EPluginSetup setup) const {
    ZCGraphDataBase* graph = GetGraphDataObject(setup);
    return graph ? graph->GetGraphData() : nullptr;
}

std::size_t sCONTROL_PARAM::GetGraphSize(EPluginSetup setup) const {
    const ZCGraphDataBase* graph = GetGraphDataObject(setup);
    return graph ? graph->GetGraphSize() : 0;
}

std::size_t sCONTROL_PARAM::GetGraphSizeInBytes(EPluginSetup setup) const {
    const ZCGraphDataBase* graph = GetGraphDataObject(setup);
    return graph ? graph->GetGraphSizeInBytes() : 0;
}

int sCONTROL_PARAM::ResizeGraph(uint32_t count) {
    int result = eNoErr;
    // A failure does not stop the loop: the other setup is still resized and the first error code
    // is kept. Without graph objects the result is eNoErr.
    for (auto& graph : m_GraphData) {
        if (!graph) continue;
        const int code = graph->ResizeGraph(count);
        if (result == eNoErr) result = code;
    }
    return result;
}

double sCONTROL_PARAM::DefaultMouseDelta(double delta) const {
    if (m_dMouseAcceleration != kNoMouseAcceleration) return m_dMouseAcceleration * delta;
    if (IsContinuous()) return delta;
    // With 4 states a delta of 25 is limited to 10 and multiplied by 2, giving 20; a delta of -3
    // gives -6.
    return std::clamp(delta, -kMaxDiscreteDelta, kMaxDiscreteDelta) * std::sqrt(static_cast<double>(m_nStatesNum));
}

void sCONTROL_PARAM::SetMouseDeltaFunc(ZTMouseDeltaFunc function) {
    if (function) m_MouseDeltaFunc = function;
}

bool sCONTROL_PARAM::ControllerExists(int64_t key, const ZCBaseControl* control) const {
    return std::any_of(m_Controllers.begin(), m_Controllers.end(),
                       [&](const Controllers& entry) { return entry.m_Key == key && entry.m_Control == control; });
}

void sCONTROL_PARAM::AddController(int64_t key, ZCBaseControl* control) {
    // A null control fails the cast too, so this method adds no null pointers and the update loops
    // can call through the entries unchecked.
    if (!dynamic_cast<ZCGUIControl*>(control) || ControllerExists(key, control)) return;
    m_Controllers.push_back({control, key});
}

int32_t sCONTROL_PARAM::RemoveController(int64_t key, const ZCBaseControl* control) {
    const auto found = std::find_if(m_Controllers.begin(), m_Controllers.end(), [&](const Controllers& entry) {
        return entry.m_Key == key && entry.m_Control == control;
    });
    if (found == m_Controllers.end()) return -1;
    m_Controllers.erase(found);
    return 0;
}

void sCONTROL_PARAM::UpdateControllers() {
    // A control must not add or remove controllers during this call, because that can invalidate
    // the loop's iterators. The entries are raw pointers, so a control has to be removed before it
    // is destroyed.
    for (const Controllers& entry : m_Controllers)
        entry.m_Control->UpdatePointer(entry.m_Key);
}

void sCONTROL_PARAM::UpdateDisabledMode(bool on, EPluginSetup setup) {
    if (!isSetup(setup)) return;
    // The conditional binds weaker than ||, so the constant flag forces 1 even when `on` is false.
    // The value is stored before the loop so that a control reading it during the call sees the
    // new state.
    bDisabled[setup] = on || fFlags.test(eFlagConstantDisabled) ? 1 : 0;
    for (const Controllers& entry : m_Controllers)
        entry.m_Control->UpdateDisabledMode(entry.m_Key);
}

ZCParamExtension::Data* sCONTROL_PARAM::GetParamExtensionData(EPluginSetup setup) const {
    return isSetup(setup) ? m_ExtensionData[setup].get() : nullptr;
}

void sCONTROL_PARAM::SetParamExtensionData(EPluginSetup setup, std::unique_ptr<ZCParamExtension::Data> data) {
    if (!isSetup(setup)) return;
    // The extension never keeps pointing at data that is gone.
    if (m_Extension && m_Extension->GetDataPtr() == m_ExtensionData[setup].get()) m_Extension->SetDataPtr(data.get());
    // The move comes last because the comparison above needs the old address. If the setup had no
    // data and the extension pointed at null, the extension takes up the new data too.
    m_ExtensionData[setup] = std::move(data);
}

void sCONTROL_PARAM::SetParamExtension(std::unique_ptr<ZCParamExtension> extension) {
    // No data pointer is set here: the caller points the extension at this record's data
    // beforehand, as sCONTROL_PARAMXML::WriteDataToMembers does.
    m_Extension = std::move(extension);
}

} // namespace qrQuarviV12_6_0_140
