#pragma once
// A standard GUI of nine selectable controls and the edit modes over a scripted view, for the
// edit-mode tools; tools answer their popups from a queue.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/PluginViewMenus.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/gui/standard/StandardGUITestSupport.h"
#include "tests/support/TempHome.h"

namespace editortest {

namespace qr = qrQuarviV12_6_0_140;

/** Answers its popups from a queue: an item title to choose, or a bare result. */
template <typename Tool> class Scripted : public Tool {
public:
    using Tool::Tool;
    struct Answer {
        int result;
        const char* title;
    };
    std::deque<Answer> answers;
    std::vector<qr::PluginViewManager::ZCMenuItemInfo> shownItems;

protected:
    int ActivatePopup(const qr::PluginViewManager::ZCPopupActivateInfo&, const qr::ZSMenu& menu,
                      qr::PluginViewManager::ZCMenuItemInfo& chosen) override {
        shownItems = menu.items;
        const Answer answer = answers.front();
        answers.pop_front();
        for (const auto& item : menu.items)
            if (answer.title != nullptr && item.text == answer.title) chosen = item;
        return answer.result;
    }
};

inline std::string LabelText(const std::shared_ptr<qr::ZCStaticText>& label) {
    if (label == nullptr) return "<none>";
    qr::ZCFixedString<255> text;
    label->GetText(text);
    return text.c_str();
}

/** Nine selectable controls A..I, 10 wide and 20 apart on one row at top 40, and Z without
    selections at 500; the GUI is 600 x 300. */
class EditorFixture : public guitest::StandardGUIFixture {
public:
    EditorFixture() {
        std::string xml = "<GUI version=\"4\"><Control_List>";
        for (int i = 0; i < 9; ++i)
            xml += guitest::Mark(std::string(1, char('A' + i)), 20 * i, 40, 20 * i + 10, 50,
                                 "<MaxSelection>1</MaxSelection>");
        xml += guitest::Mark("Z", 500, 40, 510, 50) + "</Control_List></GUI>";
        build(xml);
        const qr::ZURect<short> bounds{0, 0, 300, 600};
        gui->SetViewRect(&bounds);
    }
    qr::PluginViewManager::ZCEventData& at(short x, short y) {
        event = qr::PluginViewManager::ZCEventData();
        event.SetMouseLocation({x, y});
        return event;
    }
    qr::PluginViewManager::ZCEventData& menuClick() {
        auto& e = at(1, 1);
        e.SetKeyModifier(qr::PluginViewManager::eShiftKey, true);
        e.SetKeyModifier(qr::PluginViewManager::eSecondaryKey, true);
        return e;
    }
    template <typename Tool> void clickControl(Tool& tool, int i) {
        tool.MouseDown(&at(short(20 * i + 5), 45));
    }
    /** The file of the Library folder parsed, or null. */
    std::unique_ptr<qr::XML::CXMLElement> readBack(const std::string& name) {
        auto root = std::make_unique<qr::XML::CXMLElement>();
        const qr::FM::ZCStPath path((platform::libraryFolder() / name).string().c_str());
        if (qr::XML::CXMLTreeBuilder(*root).BuildFromFile(path) != 0) return nullptr;
        return root;
    }

    tonaro::testing::TempHome home;
    platform::View view;
    qr::CQuarviEditModes_X editModes{nullptr, &view};
    qr::PluginViewManager::ZCEventData event;
};

} // namespace editortest
