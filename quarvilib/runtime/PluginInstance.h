#pragma once
// One plug-in instance as the host and the plug-in library both address it: the host allocates,
// zeroes and keeps it; the plug-in side sets and clears the algorithm, its containers and its
// reporter through it and never frees the record.
// A plain record: the host's instance proxy makes and fills it on the main thread, creation and
// deletion set and clear its algorithm there; calls and requests read it on the thread that makes
// them (the main thread, the unit's parameter queue, the render-thread operations).
#include "quarvilib/scan/QuarviComponentInfo.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCPluginRedisReporter;
struct ZTResContainerType;
struct ZTNativeDLLRefType;

struct PluginInstance {
    QuarviComponentInfo m_component;                 // with its sub-type and process-code description
    void* m_loader = nullptr;                        // the host's plug-in loader; not used here
    ZTNativeDLLRefType* m_plugin_file = nullptr;     // not owned
    cALGORITHM* m_algorithm = nullptr;               // owned; null before creation and after deletion
    ZTResContainerType* m_alg_resources = nullptr;   // attached by creation, detached by deletion
    ZTResContainerType* m_gui_resources = nullptr;   // null while no GUI is attached
    ZCPluginRedisReporter* m_reporter = nullptr;     // owned; the algorithm only uses it
};

} // namespace qrQuarviV12_6_0_140
