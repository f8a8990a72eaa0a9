#pragma once

#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

class SNAudioUnitExtNode;

/** Insert effect that runs a hosted Audio Unit. Minimal form: the bus only needs to
    recognise it (it runs on a silent bus while the root may not idle or is resuming), and
    the MIDI routing reaches its node. */
class SNEffectAU : public SNEffectTemplate {
public:
    const std::shared_ptr<SNAudioUnitExtNode>& node() const { return node_; }
    void setNode(std::shared_ptr<SNAudioUnitExtNode> node) { node_ = std::move(node); }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectAU>(); }

private:
    std::shared_ptr<SNAudioUnitExtNode> node_;
};

} // namespace tonaro
