#pragma once
// The phaser's edit controller.

#include <vector>

#include "brimvale/sdk/pluginset/EditController2.h"

namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE {

/** Values and texts of the phaser's rows, with the Mod Mode and Sync Note lists. No editor view.
    Controller thread. */
class PhaserController final : public Kmx::EditController2 {
public:
    static constexpr const char* kViewName = "AudioPlugPhaser";

    /** The factory's create function: the controller interface of a new instance. */
    static FUnknown* create(void* context);

    PhaserController();

    tresult initialize(FUnknown* context) override;
    /** List rows by their texts, switches as On/Off, others in the row's format; 1 without values. */
    tresult valueToText(Kmx::ParamId id, Kmx::ParamValue normalized, char16_t text[128]) override;

    /** Rate, feedback and mix: the ids a host shows first. */
    const std::vector<int32_t>& firstPageIds() const { return firstPage; }

private:
    std::vector<int32_t> firstPage;
};

} // namespace Brimvale::PluginSet::PhaserPlugin::inline BRIMVALE_SIDE
