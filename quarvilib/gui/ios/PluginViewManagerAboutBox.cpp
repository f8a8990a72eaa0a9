/*
 * Picks the view to host the about box, copies title, picture path and lines into a request and
 * hands that to the platform's dialog service.
 */
#include "quarvilib/gui/ios/PluginViewManagerAboutBox.h"

#include "platform/Dialogs.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/gui/ios/QuarviView.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

int ActivateAboutBox(const ZCAboutBoxInfo& info, const ZCPluginViewCreateOptions& options) {
    const platform::View* view = info.fView != nullptr ? static_cast<const QuarviView*>(info.fView) : nullptr;
    // The parent serves as fallback only when it is a view; a window parent leaves the host null
    // and ends in eGenericErr.
    if (view == nullptr && options.parent.kind == ZCNativeParent::Kind::kView)
        view = static_cast<const platform::View*>(options.parent.object);
    if (view == nullptr) return eGenericErr;
    platform::AboutRequest request;
    request.title = info.fTitle.c_str();
    request.imagePath = info.fImagePath.c_str();
    for (const ZCFixedString<255>& line : info.fLines)
        if (!line.empty()) request.lines.emplace_back(line.c_str());
    request.hostView = view;
    platform::Dialogs::shared().about(request);
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
