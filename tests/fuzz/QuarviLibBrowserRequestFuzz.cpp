// Request texts of the preset browser's pages: any bytes, to either entry (the first byte picks
// it). Every call answers success or a failure code, and a written response is JSON text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

std::string& ownHome() {
    static std::string home;
    return home;
}

/** Files the requests write stay in a home of the run's own, removed at exit. */
void useOwnHome() {
    if (!ownHome().empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-browser-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    ownHome() = pattern;
    setenv("TONARO_HOME", pattern.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ownHome(), ignored);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    useOwnHome();
    if (size == 0) return 0;
    const bool savePage = (data[0] & 1) != 0;
    const std::string request(reinterpret_cast<const char*>(data + 1), size - 1);
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    algorithm.Params().resize(2);
    algorithm.FinishCreate();
    qr::CStandardGUI_X primary(container, "Primary");
    primary.SetHtmlManager(std::make_unique<qr::ZCHtmlManager>(&algorithm, &primary));
    for (int panel = 0; panel < 2; ++panel) primary.GetHtmlManager()->AddHTMLWindow(new qr::ZCHTMLBase(&primary));
    algorithm.SetGUIPointer("Primary", &primary);
    std::string response, action;
    const int result = savePage ? algorithm.browser_save_local_entry_impl(request.c_str(), response, action)
                                : algorithm.browser_base_search_entry_impl(request.c_str(), response, action);
    algorithm.SetGUIPointer("Primary", nullptr);
    if (result > 0) __builtin_trap();
    if (!response.empty() && nlohmann::json::parse(response, nullptr, false).is_discarded()) __builtin_trap();
    // Every script pushed to a page is the bridge call around one JSON text that cannot end a script.
    static const std::string kStart = "PVMToBrowser( ", kEnd = " );";
    for (int panel = 0; panel < 2; ++panel)
        for (const std::string& script : primary.GetHtmlManager()->GetHTMLPageByIndex(panel)->GetPushedScripts()) {
            if (!script.starts_with(kStart) || !script.ends_with(kEnd) || script.find("</") != std::string::npos) __builtin_trap();
            const std::string json = script.substr(kStart.size(), script.size() - kStart.size() - kEnd.size());
            if (nlohmann::json::parse(json, nullptr, false).is_discarded()) __builtin_trap();
        }
    return 0;
}
