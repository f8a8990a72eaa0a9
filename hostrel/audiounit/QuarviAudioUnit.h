#pragma once
// The audio unit of one hosted plug-in instance. Smallest form: the messages its host-callback
// object sends it; each does nothing until the unit itself is built.
#include "hostrel/host/HostrelExport.h"
#include "quarvilib/gui/ZURect.h"

class qrQuarviV12_6_0_140_ZCPluginGraphicaObjC;

namespace tonaro {

class HOSTREL_API QuarviAudioUnit {
public:
    QuarviAudioUnit() = default;
    virtual ~QuarviAudioUnit() = default;
    QuarviAudioUnit(const QuarviAudioUnit&) = delete;
    QuarviAudioUnit& operator=(const QuarviAudioUnit&) = delete;

    virtual void setParameterFromPlugin(int /*index*/, double /*value*/) {}
    virtual void touchControl(int /*index*/) {}
    virtual void releaseControl(int /*index*/) {}
    virtual void startDrawingIdle() {}
    virtual void stopDrawingIdle() {}
    virtual void forceDoIdle() {}
    virtual void optimalViewSizeChanged(const qrQuarviV12_6_0_140::ZURect<short>& /*rectangle*/) {}
    virtual void latencyChanged(int /*latency*/) {}
    virtual void newPresetLoading(bool /*loading*/) {}
    virtual void refreshAutomation() {}
    /** The wrapper of the unit's plug-in graphics view; null while it has none. */
    virtual qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* pluginGraphicaObjC() const { return nullptr; }
};

} // namespace tonaro
