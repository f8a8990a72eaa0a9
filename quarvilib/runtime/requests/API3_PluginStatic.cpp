// The static methods: the primary GUI made on the plug-in file's GUI resources, and disposed.
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

int DisposeGUI(Record& r) {
    r.Algorithm()->DisposeAdditionalGUIs();
    r.Algorithm()->DisposeGuiAndRemoveFromMap(cALGORITHM::kPrimaryGUIName);
    ZTResContainerType*& container = r.m_call_params.m_plugin_instance->m_gui_resources;
    return container != nullptr ? RM::DetachResContainer(container) : 0;
}

int CreateGUI(Record& r) {
    cALGORITHM& algorithm = *r.Algorithm();
    PluginInstance& instance = *r.m_call_params.m_plugin_instance;
    if (algorithm.GetGUIPtr(cALGORITHM::kPrimaryGUIName) != nullptr)
        algorithm.DisposeGuiAndRemoveFromMap(cALGORITHM::kPrimaryGUIName);
    const int attached = RM::AttachResContainer(instance.m_plugin_file, instance.m_gui_resources, 0);
    CStandardGUI_X* gui = algorithm.CreateGUI(instance.m_gui_resources, cALGORITHM::kPrimaryGUIName);
    if (gui != nullptr) algorithm.SetGUIPointer(cALGORITHM::kPrimaryGUIName, gui);
    return attached;
}

int CreateAdditionalGUIs(Record& r) { return r.Algorithm()->CreateAdditionalGUIs(); }

int DisposeAdditionalGUIs(Record& r) { return r.Algorithm()->DisposeAdditionalGUIs(); }

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
