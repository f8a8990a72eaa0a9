/*
 * Passes messages on to one plug-in view through a raw pointer. Only initWithGraphica makes a
 * wrapper, and it refuses a null view, so the forwarding methods use the pointer without a test;
 * the view must outlive the wrapper.
 */
#include "hostrel/graphics/qrQuarviV12_6_0_140_ZCPluginGraphicaObjC.h"

std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(
    Graphica* graphica) {
    if (!graphica) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC>(new qrQuarviV12_6_0_140_ZCPluginGraphicaObjC(graphica));
}

int32_t qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::createViewWhere(void* parent,
                                                                  const qrQuarviV12_6_0_140::ZCPoint2D<short>* where) {
    return m_pPluginGraphica->CreateView(parent, where ? *where : qrQuarviV12_6_0_140::ZCPoint2D<short>{}, nullptr);
}

int32_t qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::setNumUpdatesPerSecond(int rate) {
    m_pPluginGraphica->SetNumUpdatesPerSecond(rate);
    return 0;
}

int32_t qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::shouldHandleWindowResizing(bool handle) {
    m_pPluginGraphica->SetHandleWindowResizing(handle);
    return 0;
}

int32_t qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::getScaledOptimalViewSize(qrQuarviV12_6_0_140::ZURect<short>* rect) {
    // Checked before the reference is formed; a null rectangle never reaches the view.
    if (!rect) return -4003;
    return m_pPluginGraphica->GetScaledOptimalViewSize(*rect);
}
