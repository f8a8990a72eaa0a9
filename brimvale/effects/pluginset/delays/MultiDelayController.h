#pragma once
// The multi-delay's edit controller.

#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE {

/** Values of the multi-delay's rows, with the Sync Note and Delay Mode lists (shown by their
    plain index, as the frame formats them). No editor view. Controller thread. */
class MultiDelayController final : public Kmx::EditController2 {
public:
    /** The factory's create function: the controller interface of a new instance. */
    static FUnknown* create(void* context);

    MultiDelayController();

    tresult initialize(FUnknown* context) override;
};

} // namespace Brimvale::PluginSet::DelaysPlugin::inline BRIMVALE_SIDE
