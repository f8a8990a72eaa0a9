// The GUI life-cycle, window and drawing exports of the plug-in C API.
#include <new>

#include "plugins/common/API_Plugin.h"
#include "plugins/common/API_PluginGUI.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/cALGORITHM.h"

using qrQuarviV12_6_0_140::cALGORITHM;
using qrQuarviV12_6_0_140::CStandardGUI_X;
namespace RM = qrQuarviV12_6_0_140::RM;
namespace gui = zp::gui;

namespace {

/** The GUI resource id of the primary GUI's description. */
constexpr int16_t kGUIXMLID = 1000;
/** Data larger than this goes into the stream by pointer. */
constexpr uint64_t kDataPtrThreshold = 128;

/** Writes the GUI's drawing into the caller's buffer with `draw`; kNoPrimaryGUI without a GUI. */
template <typename Draw> int drawInto(CStandardGUI_X* target, zp::MemObj* stream, Draw&& draw) {
    if (target == nullptr) return cALGORITHM::kNoPrimaryGUI;
    qrQuarviV12_6_0_140::qrGS::ZCGraphicStreamBinaryWriter writer(*stream, kDataPtrThreshold);
    return draw(*target, writer);
}

} // namespace

ZP_EXPORT int ZP_CreateGUI(zp::Instance* instance) {
    cALGORITHM& algorithm = *instance->m_algorithm;
    algorithm.DisposeGuiAndRemoveFromMap(cALGORITHM::kPrimaryGUIName);
    // A second creation attaches again: the reference of the first is given back first.
    if (instance->m_gui_resources != nullptr) RM::DetachResContainer(instance->m_gui_resources);
    const int attached = RM::AttachResContainer(instance->m_plugin_file, instance->m_gui_resources, 0);
    // Without its resources the GUI could not be disposed of later: none is made.
    if (attached != 0) return attached;
    CStandardGUI_X* created = nullptr;
    try {
        created = algorithm.CreateGUI(instance->m_gui_resources, cALGORITHM::kPrimaryGUIName);
    } catch (const std::bad_alloc&) {
        created = nullptr;
    }
    if (created == nullptr) {
        RM::DetachResContainer(instance->m_gui_resources);
        return qrQuarviV12_6_0_140::eMemNewFailed;
    }
    created->SetName(cALGORITHM::kPrimaryGUIName);
    algorithm.SetGUIPointer(cALGORITHM::kPrimaryGUIName, created);
    return attached;
}

ZP_EXPORT int ZP_InitGUI(zp::Instance* instance, bool withoutImages) {
    CStandardGUI_X* primary = gui::Primary(instance);
    if (primary == nullptr) return cALGORITHM::kNoPrimaryGUI;
    if (withoutImages)
        primary->InitGuiWithoutImages(instance->m_algorithm, kGUIXMLID);
    else
        primary->InitGui(instance->m_algorithm, kGUIXMLID);
    return primary->FinishCreate();
}

ZP_EXPORT int ZP_DisposeGUI(zp::Instance* instance) {
    instance->m_algorithm->DisposeAdditionalGUIs();
    instance->m_algorithm->DisposeGuiAndRemoveFromMap(cALGORITHM::kPrimaryGUIName);
    return instance->m_gui_resources != nullptr ? RM::DetachResContainer(instance->m_gui_resources) : 0;
}

ZP_EXPORT int ZP_CreateAdditionalGUIs(zp::Instance* instance) {
    return instance->m_algorithm->CreateAdditionalGUIs();
}
ZP_EXPORT int ZP_DisposeAdditionalGUIs(zp::Instance* instance) {
    return instance->m_algorithm->DisposeAdditionalGUIs();
}

ZP_EXPORT int ZP_ActivateWindow(zp::Instance* instance, zp::View* view) {
    return ZP_ActivateWindowForGui(instance, cALGORITHM::kPrimaryGUIName, view);
}

ZP_EXPORT int ZP_ActivateWindowForGui(zp::Instance* instance, const char* name, zp::View* view) {
    if (CStandardGUI_X* target = gui::Named(instance, name); target != nullptr)
        target->ActivateWindow(static_cast<qrQuarviV12_6_0_140::PluginViewManager::ZSPluginView*>(view));
    return 0;
}

ZP_EXPORT int ZP_DeactivateWindow(zp::Instance* instance) {
    return ZP_DeactivateWindowForGui(instance, cALGORITHM::kPrimaryGUIName);
}

ZP_EXPORT int ZP_DeactivateWindowForGui(zp::Instance* instance, const char* name) {
    if (CStandardGUI_X* target = gui::Named(instance, name); target != nullptr) target->DeactivateWindow();
    return 0;
}

ZP_EXPORT int ZP_GetViewRect(zp::Instance* instance, zp::ViewRect* rect) {
    return ZP_GetViewRectForGui(instance, cALGORITHM::kPrimaryGUIName, rect);
}

ZP_EXPORT int ZP_GetViewRectForGui(zp::Instance* instance, const char* name, zp::ViewRect* rect) {
    CStandardGUI_X* target = gui::Named(instance, name != nullptr ? name : cALGORITHM::kPrimaryGUIName);
    if (target == nullptr) return cALGORITHM::kNoPrimaryGUI;
    target->GetViewRect(static_cast<CStandardGUI_X::Rect*>(rect));
    return 0;
}

ZP_EXPORT int ZP_GetDrawInstructions(zp::Instance* instance, zp::MemObj* stream) {
    return ZP_GetDrawInstructionsForGui(instance, cALGORITHM::kPrimaryGUIName, stream);
}

ZP_EXPORT int ZP_GetDrawInstructionsForGui(zp::Instance* instance, const char* name, zp::MemObj* stream) {
    CStandardGUI_X* target = gui::Named(instance, name);
    return drawInto(target != nullptr ? target : gui::Primary(instance), stream,
                    [](CStandardGUI_X& drawn, auto& writer) { return drawn.GetDrawInstructions(writer); });
}

ZP_EXPORT int ZP_GetDrawInstructionsForControl(zp::Instance* instance, unsigned long control,
                                               zp::MemObj* stream) {
    return drawInto(gui::Primary(instance), stream, [control](CStandardGUI_X& drawn, auto& writer) {
        return drawn.GetDrawInstructionsForControl(control, writer);
    });
}
