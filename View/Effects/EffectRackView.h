#pragma once

#include <cstdint>
#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class SNEffectTemplate;

/** The effect rack of one effect slot. Minimal form: the effect it shows with its target
    id and whether it shows a hosted unit's own view; closes on "hideEffectRack". */
class EffectRackView : public ViewTemplate {
public:
    EffectRackView();
    explicit EffectRackView(Pixwell& pixwell);

    bool isAUXVisible() const { return auxVisible_; }
    void setAUXVisible(bool visible) { auxVisible_ = visible; }
    /** The effect shown; nullptr when none. */
    const std::shared_ptr<SNEffectTemplate>& getEffect() const { return effect_; }
    /** The effect slot's target id. */
    int32_t getTargetId() const { return targetId_; }
    void setEffect(std::shared_ptr<SNEffectTemplate> effect, int32_t targetId) {
        effect_ = std::move(effect);
        targetId_ = targetId;
    }

private:
    bool auxVisible_ = false;
    std::shared_ptr<SNEffectTemplate> effect_;
    int32_t targetId_ = 0;
    platform::ObserverToken hideObserver_;
};

} // namespace tonaro
