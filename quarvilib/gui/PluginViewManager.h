#pragma once
// Start and stop of the plug-in view manager (the smallest form the managers initializer calls;
// the view manager itself comes with the plug-in GUI views).

#include <cstdint>

#include "quarvilib/foundation/utils/ZTNativeDLLRefType.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;

/** Nothing to start on this platform; 0. */
int Init(ZTNativeDLLRefType* library, uint64_t flags);
/** Nothing to stop; 0. */
int Dispose();
/** The platform view behind a plug-in view; 0, or -1 (null) when there is none. */
int GetNativeView(ZSPluginView* view, void*& native);
/** For tests: starts minus stops so far. */
int GetRunningCountForTesting();

} // namespace qrQuarviV12_6_0_140::PluginViewManager
