// The unit's plug-in graphics view: made at the plug-in's start, freed at the teardown, both on
// the main thread, where the host view uses it; the host callbacks' graphics requests forwarded to it.
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/host/ZCCallBackCommon.h"
#include "hostrel/host/ZCCallBackNativeAUv3.h"
#include "platform/Dispatch.h"

namespace tonaro {

using namespace qrQuarviV12_6_0_140;

void QuarviAudioUnit::createGraphica() {
    platform::runOnMainWithoutDeadlocking([this] {
        disposeGraphica();
        m_pPluginGraphica.reset(ZCPluginGraphicaGS::CreateGraphicaGS(
            "Primary", ZCPluginGraphicaGS::sCurrentGraphicEngine, nullptr, &ZCGraphicaOverlayViews::Shared()));
        ZCCallBackCommon* callback = m_pCallBackNative.get();
        m_pPluginGraphica->Init(&kernel.m_pluginProxy, &CommonCallBack, reinterpret_cast<int64_t>(callback),
                                !ZCPluginGraphicaGS::ShouldAvoidContextSharing());
        m_pluginGraphicaObjC = qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(m_pPluginGraphica.get());
    });
}

void QuarviAudioUnit::disposeGraphica() {
    // Whichever thread tears the unit down, the view goes on the main thread, where a host view may
    // be using it, and before the plug-in that draws it.
    platform::runOnMainWithoutDeadlocking([this] {
        if (m_pPluginGraphica && m_pPluginGraphica->IsViewCreated()) {
            m_pPluginGraphica->DeactivateView();
            m_pPluginGraphica->DisposeView();
        }
        m_pluginGraphicaObjC.reset();
        m_pPluginGraphica.reset();
    });
}

void QuarviAudioUnit::startDrawingIdle() {
    if (m_pPluginGraphica) m_pPluginGraphica->StartIdle();
}

void QuarviAudioUnit::stopDrawingIdle() {
    if (m_pPluginGraphica) m_pPluginGraphica->StopIdle();
}

void QuarviAudioUnit::forceDoIdle() {
    if (m_pPluginGraphica) m_pPluginGraphica->SetViewNeedsRedraw(true);
}

void QuarviAudioUnit::optimalViewSizeChanged(const ZURect<short>& rectangle) {
    if (m_pPluginGraphica)
        m_pPluginGraphica->ResizeView(uint16_t(rectangle.right - rectangle.left), uint16_t(rectangle.bottom - rectangle.top));
}

ZURect<short> QuarviAudioUnit::getScaledOptimalViewSize() const {
    ZURect<short> rect{};
    if (m_pPluginGraphica) m_pPluginGraphica->GetScaledOptimalViewSize(rect);
    return rect;
}

} // namespace tonaro
