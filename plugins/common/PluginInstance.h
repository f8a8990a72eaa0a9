#pragma once
// One plug-in instance as the C API holds it: what request handlers and information selectors
// reach through it. Smallest form: the fields those callers read.
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
struct ZTResContainerType;
struct ZTNativeDLLRefType;

struct PluginInstance {
    QuarviComponentInfo m_component;                 // with its sub-type and process-code description
    ZTNativeDLLRefType* m_plugin_file = nullptr;     // not owned
    cALGORITHM* m_algorithm = nullptr;               // not owned; null before creation
    ZTResContainerType* m_alg_resources = nullptr;   // not owned
    ZTResContainerType* m_gui_resources = nullptr;   // not owned; null while no GUI is attached
};

} // namespace qrQuarviV12_6_0_140
