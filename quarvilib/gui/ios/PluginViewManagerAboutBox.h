#pragma once
// The plug-in's about box: a picture above the plug-in's lines, shown over its view through
// the platform's dialog service.
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;
struct ZCPluginViewCreateOptions;

/** What the about command fills and the view manager shows. */
struct ZCAboutBoxInfo : RM::ZCResContainerUser {
    static constexpr std::size_t kLineCount = 10;
    explicit ZCAboutBoxInfo(ZTResContainerType*& container) : ZCResContainerUser(container) {}

    ZSPluginView* fView = nullptr;
    int16_t fAboutResID = -1;
    ZCFixedString<1023> fImagePath;
    ZCFixedString<63> fTitle;
    std::vector<ZCFixedString<255>> fLines;
};

/** Shows the box over the info's view (the options' parent when the info has none) and
    answers at once; empty lines are left out; a click closes it. -1 without a view. */
int ActivateAboutBox(const ZCAboutBoxInfo& info, const ZCPluginViewCreateOptions& options);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
