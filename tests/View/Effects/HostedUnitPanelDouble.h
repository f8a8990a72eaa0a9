#pragma once
// A stand-in for the hosted Audio Unit effect and its panel: an effect class of its own
// with a panel that shows a unit view, registered in the panel table while it lives.

#include <memory>
#include <typeindex>

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectTemplateView.h"

namespace tonaro::test {

struct HostedUnitEffectDouble final : SNEffectTemplate {
    /** One of the app's own plug-ins. */
    bool embedded = false;
    /** The node still has its unit. */
    bool unitExists = true;
};

class HostedUnitPanelDouble final : public EffectTemplateView {
public:
    HostedUnitPanelDouble(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
        : EffectTemplateView(pixwell, parent, z) {
        setEffectClass<HostedUnitEffectDouble>();
        setPanelSize("effect_bg");
    }
    bool isHostedUnitView() const override { return true; }
    bool hasEmbeddedEffect() const override {
        const auto effect = getEffectOf<HostedUnitEffectDouble>();
        return effect && effect->embedded;
    }
    bool isUnitViewHidden() const override { return unitViewHidden; }
    bool hostedUnitExists() const override {
        const auto effect = getEffectOf<HostedUnitEffectDouble>();
        return effect && effect->unitExists;
    }
    void setFullscreen(bool fullscreen) override { this->fullscreen = fullscreen; }
    void hideView() override { unitViewHidden = true; }
    void forceUpdate() override { ++forcedUpdates; }

    bool unitViewHidden = false;
    bool fullscreen = false;
    int forcedUpdates = 0;

private:
    void updateFrom(SNEffectTemplate&) override {}
};

/** Registers the double's row while it lives. */
struct HostedUnitPanelRow {
    HostedUnitPanelRow() {
        EffectPanelTable::addRowForTesting(typeid(HostedUnitEffectDouble), typeid(HostedUnitPanelDouble),
                                           [](Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) {
                                               return std::make_shared<HostedUnitPanelDouble>(pixwell, parent,
                                                                                              z);
                                           });
    }
    ~HostedUnitPanelRow() { EffectPanelTable::removeRowForTesting(typeid(HostedUnitEffectDouble)); }
};

} // namespace tonaro::test
