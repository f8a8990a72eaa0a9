#pragma once
// The host side of one plug-in GUI: its native view, the per-frame cycle (meters, idle, size
// check, draw instructions, engine), events into plug-in coordinates and the view's size.
// Main thread: the frames come from a display link on the main run loop; pointer events handed out
// by the window's event pump are deferred to the main queue.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "hostrel/graphics/ZCPluginGraphicaCalls.h"
#include "platform/View.h"
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"

namespace qrQuarviV12_6_0_140 {

class ZCPluginInstanceProxy;

/** A host callback: selector, reference value and three arguments. */
using ZTGraphicaHostCallback = int32_t (*)(int32_t selector, int64_t refCon, void* p1, void* p2, void* p3);

enum EGraphicEngines : int32_t { kGraphicEngineMetal = 3 };

/** Sums microseconds of repeated timed sections. */
class HOSTREL_API UMicrosecondsAccumulator {
public:
    void Start();
    void Stop();
    double GetTotalMicroseconds() const { return fTotal; }

private:
    double fStart = 0, fTotal = 0;
};

class HOSTREL_API ZCPluginGraphicaGS : public ZUValidatable {
public:
    static constexpr int32_t kFrameSkipped = -3520; // eGMFrameSkipped
    static constexpr uint32_t kAliveMagic = 0x00BADA55;
    static constexpr uint32_t kDeadMagic = 0xDEAD;
    static constexpr uint32_t kHostSelectorOptimalViewSizeChanged = 52;
    static constexpr uint32_t kInfoAlgName = 0x73416C4E;             // 'sAlN'
    static constexpr uint32_t kInfoDragAndDropEnabled = 0x64616465;  // 'dade'
    static constexpr uint32_t kInfoOptimalRefreshRate = 0x4F727274;  // 'Orrt'
    static constexpr uint32_t kDefaultUpdateInterval = 12;
    static const EGraphicEngines sCurrentGraphicEngine = kGraphicEngineMetal;

    /** The GPU back end for the GUI name; the engine kind and container are not used. */
    static ZCPluginGraphicaGS* CreateGraphicaGS(const char* gui, EGraphicEngines engine, void* resContainer,
                                                ZCGraphicaViewCalls* views);
    static bool ShouldAvoidContextSharing() { return true; }
    static int DrawCallback(void* owner);
    static bool PluginViewRefCallBack(PluginViewManager::ZSPluginView* view, int eventType, void* eventData, void* owner);

    ZCPluginGraphicaGS(const char* gui, void* resContainer, ZCGraphicaViewCalls* views);
    ~ZCPluginGraphicaGS() override;
    ZCPluginGraphicaGS(const ZCPluginGraphicaGS&) = delete;
    ZCPluginGraphicaGS& operator=(const ZCPluginGraphicaGS&) = delete;

    bool IsValidSelf() const override;
    /** Binds the plug-in through the proxy: 0, or -4003 when any of the three is null. */
    virtual int32_t Init(ZCPluginInstanceProxy* proxy, ZTGraphicaHostCallback callback, int64_t refCon,
                         bool contextSharingAllowed);
    /** The same over given plug-in calls (not owned). */
    int32_t Init(ZCGraphicaPluginCalls* plugin, ZTGraphicaHostCallback callback, int64_t refCon,
                 bool contextSharingAllowed);

    // View.
    virtual bool IsViewActive() const { return fViewActive; }
    virtual bool IsViewCreated() const { return fView != nullptr; }
    virtual int32_t ActivateView();
    virtual int32_t DeactivateView();
    virtual int32_t CreateView(void* parent, ZCPoint2D<short> position, ZCPluginViewCreateOptions::EventCallback callback);
    virtual int32_t CreateView(ZCPluginViewCreateOptions& options);
    virtual int32_t DisposeView();
    virtual void DetachView();
    virtual void ViewWasDisposed() { fView = nullptr; }
    virtual void MoveView(ZCPoint2D<short> position);
    virtual int32_t ScrollView(ZCPoint2D<short> offset);
    virtual int32_t SetViewNeedsRedraw(bool now);
    virtual int32_t StartIdle() { return 0; }
    virtual int32_t StopIdle() { return 0; }
    virtual PluginViewManager::ZSPluginView* GetPluginViewRef() const { return fView; }

    // Frames.
    virtual int32_t SafeDraw();
    virtual int32_t Draw();
    virtual int32_t BeforeDraw() { return 0; }
    virtual int32_t ExecStream();
    virtual int32_t AfterDraw() { return 0; }
    int32_t PerformPreDrawGraphicRelatedActions();

    // Sizes.
    virtual int32_t ResizePluginView();
    virtual int32_t ResizeViewPluginRectOptimalCallBack();
    virtual int32_t ResizeToOptimalViewSize();
    virtual int32_t ResizeForDPIScaling(double dpiScale);
    virtual int32_t ResizeView(int width, int height);
    virtual int32_t GetScaledOptimalViewSize(ZURect<short>& rect);
    virtual int32_t ResizeViewFromWindowAndUpdateSizeBack(PluginViewManager::ZCEventData& event);
    virtual void CalculateRectSizeFromSuggestedSize(ZCPoint2D<short>& size) const;

    // Events.
    virtual int32_t DoMouseDown(PluginViewManager::ZCEventData& event);
    virtual int32_t DoMouseUp(PluginViewManager::ZCEventData& event);
    virtual int32_t DoMouseWheel(PluginViewManager::ZCEventData& event);
    virtual int32_t DoMouseMove(PluginViewManager::ZCEventData& event);
    virtual int32_t DoKeyDown(PluginViewManager::ZCEventData& event, bool& handled);
    virtual int32_t DoDropFile(PluginViewManager::ZCEventData& event);
    virtual int32_t DoTouch(Utils::ZCStMemObj& touches, bool& handled);
    /** 3 the corner, 1 the right border, 2 the bottom border, else 0. */
    int LiveResizeBorderWasHit(const PluginViewManager::ZCEventData& event) const;

    virtual void SetNumUpdatesPerSecond(int rate);
    virtual void LimitUpdatesPerSecond(bool on) { fLimitUpdates = on; }
    int32_t EnableWindowEvents(bool) { return 0; }
    void TimerCallback(int64_t) { SetViewNeedsRedraw(false); }
    virtual void SetUserData(void* data) { fUserData = data; }
    virtual void* GetUserData() const { return fUserData; }

    // State the back end and its callers read.
    uint32_t GetUpdateInterval() const { return fUpdateInterval; }
    double GetGUIScale() const { return fGUIScale; }
    double GetEventScale() const { return fEventScale; }
    double GetDrawScale() const { return fDrawScale; }
    double GetAspectRatio() const { return fAspectRatio; }
    bool IsReadyToDraw() const { return fReadyToDraw.load(std::memory_order_acquire); }
    bool IsLiveResizeInProgress() const { return fLiveResizeInProgress; }
    const ZURect<short>& GetScaledPluginRect() const { return fScaledPluginRect; }
    const ZURect<int>& GetViewBounds() const { return fViewBounds; }
    qrGS::ZCGraphicStreamEngineBase* GetEngine() const { return fEngine.get(); }
    const ZCFixedString<63>& GetAlgName() const { return fAlgName; }
    void SetHandleWindowResizing(bool on) { fHandleWindowResizing = on; }

protected:
    /** The GUI name, a colon and the value name (cut at 127). */
    ZCFixedString<127> ValueKey(const char* name) const;
    bool HasPlugin() const { return fPlugin != nullptr; }
    int32_t NotifyHost(ZURect<short>& rect);
    /** A view of the window's overlay layer has no platform view for the plug-in's dialogs and
        menus: they show over the dialog host, framed where the view lies in the window. */
    void ProvideDialogHost();
    void FollowViewInWindow();
    /** A pointer event handed out by the window's event pump goes to the main queue, to be
        handled after the pump: a blocking menu or dialog the plug-in opens for it must get
        the window's input. True when the event was deferred. */
    bool DeferWhileWindowPumps(int eventType, void* eventData);

    uint32_t fMagic = kAliveMagic;
    PluginViewManager::ZSPluginView* fView = nullptr;
    ZCFixedString<1023> fGUIName;
    ZCFixedString<63> fAlgName;
    std::unique_ptr<qrGS::ZCGraphicStreamEngineBase> fEngine;
    ZCPluginInstanceProxy* fProxy = nullptr;
    ZCGraphicaPluginCalls* fPlugin = nullptr; // the proxy's, or given
    std::unique_ptr<ZCGraphicaPluginCalls> fOwnPlugin;
    ZCGraphicaViewCalls* fViews; // not owned
    platform::View fDialogHost;
    /** Goes with the object; deferred events check it. */
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    int64_t fTimerID = 0;
    uint32_t fUpdateInterval = kDefaultUpdateInterval;
    ZCPoint2D<short> fScrollOffset;
    ZURect<int> fViewBounds;
    ZURect<int> fLiveResizeRect;
    ZURect<short> fScaledPluginRect;
    double fDrawScale = 1.0;
    double fDPIScale = 1.0;
    double fAspectRatio = 1.0;
    double fEventScale = 1.0;
    double fGUIScale = 1.0;
    double fNextMeterRead = 0;
    bool fLimitUpdates = false;
    bool fViewActive = false;
    bool fLiveResizeInProgress = false;
    bool fHandleWindowResizing = false;
    void* fUserData = nullptr;
    Utils::ZCStMemObj fDrawInstructions;
    void* fResContainer = nullptr;
    ZTGraphicaHostCallback fHostCallback = nullptr;
    int64_t fHostRefCon = 0;
    UMicrosecondsAccumulator fFetchTiming;
    UMicrosecondsAccumulator fExecuteTiming;
    std::mutex fStreamLock;
    std::recursive_mutex fDrawLock;
    std::atomic<bool> fPreDrawInProgress{false};
    std::atomic<bool> fReadyToDraw{false};

    /** Tells the view manager the view's points per plug-in point (the inverse of the event scale). */
    void NoteEventScale();

private:
    int32_t CreateViewInternal(ZCPluginViewCreateOptions& options);
    /** Scaled and moved by the negated scroll offset. */
    void ToPluginCoordinates(PluginViewManager::ZCEventData& event, bool alsoDownLocation, bool translate) const;
    int32_t LiveResizeDrag(PluginViewManager::ZCEventData& event);
};

} // namespace qrQuarviV12_6_0_140
