// The algorithm's side of the preset browser: its two request entries.
#include "quarvilib/runtime/browser/ZCPresetBrowser.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

Browser::ZCPresetBrowser& cALGORITHM::PresetBrowser() {
    if (!fPresetBrowser) fPresetBrowser = std::make_shared<Browser::ZCPresetBrowser>(*this);
    return *fPresetBrowser;
}

int cALGORITHM::browser_base_search_entry_impl(const char* request, std::string& response, std::string& action) {
    return PresetBrowser().SearchEntry(request, response, action);
}

int cALGORITHM::browser_save_local_entry_impl(const char* request, std::string& response, std::string& action) {
    return PresetBrowser().SaveEntry(request, response, action);
}

} // namespace qrQuarviV12_6_0_140
