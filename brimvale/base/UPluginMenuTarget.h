#pragma once
// Adapts a plug-in's menu target to the menu messages.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class IPluginMenuTarget;

/** Holds a reference to the plug-in's target and answers "MenuSelect" and "MenuCanSelect". */
class UPluginMenuTarget final : public CmObject {
    BRIMVALE_CLASS(UPluginMenuTarget, CmObject)
public:
    explicit UPluginMenuTarget(IPluginMenuTarget* target);
    UPluginMenuTarget(const UPluginMenuTarget&) = delete;
    UPluginMenuTarget& operator=(const UPluginMenuTarget&) = delete;
    ~UPluginMenuTarget() override;

    IPluginMenuTarget* target() const { return target_; }
    /** "MenuSelect": 1 (-1 without target); "MenuCanSelect": 1 may, 100 the entry decides, 0 not
        (-1 without target); others 0. */
    int32_t receiveMessage(FMessage* message) override;
    CmObject* clone() const override { return new UPluginMenuTarget(target_); }

private:
    IPluginMenuTarget* target_;
};

} // namespace Brimvale
