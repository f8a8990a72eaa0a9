#pragma once

#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

class SNInterAppNode;

/** Insert effect that runs another app's inter-app audio effect. Minimal form: the bus
    only needs to recognise it (it runs even on a silent bus, and while disabled it is
    called with a NULL buffer to keep the other app's stream running), and the MIDI
    routing reaches its node. */
class SNEffectIAA : public SNEffectTemplate {
public:
    const std::shared_ptr<SNInterAppNode>& node() const { return node_; }
    void setNode(std::shared_ptr<SNInterAppNode> node) { node_ = std::move(node); }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectIAA>(); }

private:
    std::shared_ptr<SNInterAppNode> node_;
};

} // namespace tonaro
