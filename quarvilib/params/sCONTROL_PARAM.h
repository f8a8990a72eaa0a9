#pragma once
// The live record of one plug-in parameter.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/params/ControlledLinkGroup.h"
#include "quarvilib/params/ZCParamExtension.h"
#include "quarvilib/params/ZCParam_Base.h"

namespace qrQuarviV12_6_0_140 {

class ZCBaseControl;
class ZCGraphDataBase;

/** A mouse-delta function: the step of a drag delta. */
using ZTMouseDeltaFunc = double (*)(double delta);

/** A parameter's value part plus what the GUI and the algorithm attach to it: the controls that
    show it (not owned, in registration order), a graph-data object per setup, an extension with
    data per setup (all owned), the mouse-delta behaviour, link groups and drag and sub-view
    bookkeeping. No lock of its own; the algorithm serialises access. */
class sCONTROL_PARAM : public ZCParam_Base {
public:
    /** One registered control and the key it registered under. */
    struct Controllers {
        ZCBaseControl* m_Control;
        int64_t m_Key;
    };

    static constexpr double kNoMouseAcceleration = ZCParam_Base::kNoMouseAcceleration;
    static constexpr double kNoDrag = -1.0;
    static constexpr uint64_t kNoSubView = ~uint64_t(0);
    /** The largest delta a discrete parameter's default mouse delta takes. */
    static constexpr double kMaxDiscreteDelta = 10.0;

    // Creation and copying.

    sCONTROL_PARAM();
    /** Clones the graph objects, extension and data; copies the rest but the drag values. */
    sCONTROL_PARAM(const sCONTROL_PARAM& other);
    sCONTROL_PARAM& operator=(const sCONTROL_PARAM& other);
    ~sCONTROL_PARAM();

    /** The value part's reset, then the record's own values; owned objects are released and
        the lists stay. */
    void ResetMembers();
    /** The values, graph object and extension data of `from` become those of `to`. */
    void CopySetup(EPluginSetup from, EPluginSetup to);

    // Graph data, one object per setup.

    ZCGraphDataBase* GetGraphDataObject(EPluginSetup setup) const;
    /** Stores a clone for that setup (both setups without one). A null object clears it. */
    void SetGraphDataObject(EPluginSetup setup, const ZCGraphDataBase* graph);
    void SetGraphDataObject(const ZCGraphDataBase* graph);
    void ClearGraphDataObject(EPluginSetup setup);
    void ClearGraphDataObject();
    void SwapGraphDataObject(EPluginSetup first, EPluginSetup second);
    /** The setup's graph elements, or null and 0 without a graph object. */
    void* GetGraph(EPluginSetup setup) const;
    std::size_t GetGraphSize(EPluginSetup setup) const;
    std::size_t GetGraphSizeInBytes(EPluginSetup setup) const;
    /** Resizes each setup's graph object; the first failure's code, or 0. */
    int ResizeGraph(uint32_t count);

    // Mouse.

    /** Acceleration times delta; without acceleration the delta for a continuous parameter and
        the delta limited to +-10 times the root of the number of states for a discrete one. */
    double DefaultMouseDelta(double delta) const;
    /** A null function is ignored. */
    void SetMouseDeltaFunc(ZTMouseDeltaFunc function);
    ZTMouseDeltaFunc GetMouseDeltaFunc() const { return m_MouseDeltaFunc; }
    void SetMouseAccelerationValue(double acceleration) { m_dMouseAcceleration = acceleration; }
    double GetMouseAccelerationValue() const { return m_dMouseAcceleration; }

    // Registered controls.

    bool ControllerExists(int64_t key, const ZCBaseControl* control) const;
    /** Appends the pair unless the control is null, not a ZCGUIControl or already registered so. */
    void AddController(int64_t key, ZCBaseControl* control);
    /** 0, or -1 when the pair is not registered. */
    int32_t RemoveController(int64_t key, const ZCBaseControl* control);
    const std::vector<Controllers>& GetControllers() const { return m_Controllers; }
    /** UpdatePointer on every control in registration order. */
    void UpdateControllers();
    /** The setup's disabled mode becomes `on` ("ConstantDisabled" keeps it on), then every
        control hears of it. */
    void UpdateDisabledMode(bool on, EPluginSetup setup);

    // Extension.

    ZCParamExtension::Data* GetParamExtensionData(EPluginSetup setup) const;
    void SetParamExtensionData(EPluginSetup setup, std::unique_ptr<ZCParamExtension::Data> data);
    ZCParamExtension* GetParamExtension() const { return m_Extension.get(); }
    void SetParamExtension(std::unique_ptr<ZCParamExtension> extension);

    int32_t m_CurrentImageIndex[2];
    double m_dDragStartState;
    double m_dDragStartRealWorld;
    uint64_t m_SubViewRegistration[2];
    std::vector<uint64_t> m_SubViewControls;
    std::vector<int32_t> m_LinkGroups;
    std::vector<ControlledLinkGroup> m_ControlledLinkGroups;
    /** Set by a control while it resets the parameter. */
    bool m_bResetInProgress = false;

private:
    static bool isSetup(EPluginSetup setup) { return setup == eSetupA || setup == eSetupB; }
    void resetOwnScalars();
    void copyOwnedObjects(const sCONTROL_PARAM& other);
    void copyExtensionData(EPluginSetup from, EPluginSetup to);

    std::unique_ptr<ZCGraphDataBase> m_GraphData[kNumSetups];
    double m_dMouseAcceleration;
    ZTMouseDeltaFunc m_MouseDeltaFunc;
    std::unique_ptr<ZCParamExtension> m_Extension;
    std::unique_ptr<ZCParamExtension::Data> m_ExtensionData[kNumSetups];
    std::vector<Controllers> m_Controllers;
};

} // namespace qrQuarviV12_6_0_140
