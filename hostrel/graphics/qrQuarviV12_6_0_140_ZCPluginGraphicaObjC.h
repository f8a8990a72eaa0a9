#pragma once
// The plug-in graphics view behind a message interface, for the platform code of the host view.
// Main thread.

#include <memory>

#include "hostrel/graphics/ZCPluginGraphicaGS.h"

/** Forwards each message to the wrapped view (not owned: the audio unit owns it). */
class HOSTREL_API qrQuarviV12_6_0_140_ZCPluginGraphicaObjC {
public:
    using Graphica = qrQuarviV12_6_0_140::ZCPluginGraphicaGS;

    /** A wrapper of the view; null for a null view. */
    static std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> initWithGraphica(Graphica* graphica);

    bool isViewCreated() const { return m_pPluginGraphica->IsViewCreated(); }
    bool isViewActive() const { return m_pPluginGraphica->IsViewActive(); }
    void viewWasDisposed() { m_pPluginGraphica->ViewWasDisposed(); }
    /** The view inside `parent` at `where` (null: the origin). */
    int32_t createViewWhere(void* parent, const qrQuarviV12_6_0_140::ZCPoint2D<short>* where);
    int32_t disposeView() { return m_pPluginGraphica->DisposeView(); }
    int32_t activateView() { return m_pPluginGraphica->ActivateView(); }
    int32_t deactivateView() { return m_pPluginGraphica->DeactivateView(); }
    int32_t setViewNeedsRedraw() { return m_pPluginGraphica->SetViewNeedsRedraw(false); }
    /** The plug-in's own refresh rate; 0. */
    int32_t setNumUpdatesPerSecond() { return setNumUpdatesPerSecond(-1); }
    int32_t setNumUpdatesPerSecond(int rate);
    int32_t shouldHandleWindowResizing(bool handle);
    int32_t draw() { return m_pPluginGraphica->Draw(); }
    int32_t getScaledOptimalViewSize(qrQuarviV12_6_0_140::ZURect<short>* rect);

private:
    explicit qrQuarviV12_6_0_140_ZCPluginGraphicaObjC(Graphica* graphica) : m_pPluginGraphica(graphica) {}
    Graphica* m_pPluginGraphica;
};
