/*
 * Turns typed preset names into file paths, moves preset files, and shows the popups and the
 * open-in menu that go with those steps. Both functions that take typed text pass it through the
 * file manager's name check first and answer an empty path when they cannot go on, so callers test
 * for that before using the result. The popup methods return without waiting for the user; what
 * follows a choice runs in the callbacks handed to them.
 */
#include "View/Effects/PresetBrowserActions.h"

#include <algorithm>
#include <memory>
#include <system_error>

#include "Model/File/FileManager.h"
#include "Model/File/WriteFailureNotice.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupTextfieldView.h"
#include "View/Popup/PopupView.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/SystemUI.h"

namespace tonaro {

namespace fs = std::filesystem;

std::string PresetBrowserActions::saveFailedText(int error) {
    return WriteFailureNotice::textUnlessOutOfSpace(kSaveFailedText, platform::L("The preset could not be saved"),
                                                    error);
}

bool PresetBrowserActions::isPresetFile(const fs::path& path) {
    return FileManager::getTypeOfPath(path) == FileManager::kPreset;
}

// Looks at the direct parent folder only, with its case as written: "User/Pad.tqpreset" counts,
// "User/Old/Pad.tqpreset" does not.
bool PresetBrowserActions::isUserPresetFile(const fs::path& path) {
    return isPresetFile(path) && path.parent_path().filename() == kUserFolder;
}

// The extension is appended to the name as text, so a dot in the name survives: "Lead 1.5" gives
// "Lead 1.5.tqpreset", where replacing the extension would cut ".5".
fs::path PresetBrowserActions::userPresetPath(const fs::path& userFolder, const std::string& name) {
    return userFolder / (name + kPresetExtension);
}

// Picks the path without creating the file, so the name is not reserved until the caller writes
// it.
fs::path PresetBrowserActions::newPresetPath(const fs::path& userFolder, const std::string& text) {
    const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
    if (name.empty() || userFolder.empty()) return {};
    fs::path path = userPresetPath(userFolder, name);
    std::error_code error;
    // The error_code overload reports a failure without throwing; the path is returned either way,
    // and the later write has to cope with an absent folder.
    fs::create_directories(userFolder, error);
    if (FileManager::pathExists(path)) path = FileManager::getNextDuplicatePathOf(path);
    return path;
}

fs::path PresetBrowserActions::renamePresetFile(const fs::path& file, const fs::path& userFolder,
                                                const std::string& text) {
    const std::string name = FileManager::sharedInstance().getValidFileName(text).value_or("");
    if (name.empty() || userFolder.empty()) return {};
    fs::path to = userPresetPath(userFolder, name);
    // `to` is read after the move, so the caller gets the path as the move left it, including a
    // number added for a taken name.
    return FileManager::movePathToRenameIfExists(file, to, true) ? to : fs::path();
}

bool PresetBrowserActions::moveToTrash(const fs::path& file) {
    fs::path to = FileManager::sharedInstance().trashDir() / file.filename();
    return FileManager::movePathToRenameIfExists(file, to, true);
}

void PresetBrowserActions::scrollBack(PWNodeTemplate& list, double y) {
    const double minY = list.scrollMinPos().y, maxY = list.scrollMaxPos().y;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a range of 0 to 80, an old height of 120 becomes 80.
    list.scrollToPos({list.position().x, std::clamp(y, minY, std::max(minY, maxY))}, 0);
}

void PresetBrowserActions::askForName(const std::string& title, const std::string& placeholder,
                                      const std::string& fieldText, NameEntered ok, Back cancel) const {
    auto popup = std::make_shared<PopupTextfieldView>(pixwell_);
    popup->setHasCancelBtn(true);
    popup->setTitle(platform::L(title));
    popup->setText("");
    // The placeholder is a text to look up, while `fieldText` goes in unchanged because it may be
    // a name the user typed.
    if (fieldText.empty())
        popup->setTextfieldPlaceholder(platform::L(placeholder));
    else
        popup->setTextfieldText(fieldText);
    popup->setOkTextFieldBlock(std::move(ok));
    popup->setCancelBlock([cancel = std::move(cancel)] {
        if (cancel) cancel();
    });
    PopupController::sharedInstance().showPopup(popup, false);
}

void PresetBrowserActions::showError(const std::string& text, bool delayed, Back back) const {
    // Captures the Pixwell reference and copies of the text and callback rather than `this`, so a
    // delayed popup does not depend on this object still existing.
    const auto show = [&pixwell = pixwell_, text, back] {
        auto popup = std::make_shared<PopupView>(pixwell);
        popup->setTitle(platform::L("Error"));
        popup->setText(platform::L(text));
        popup->setIcon("popup_icon_error");
        popup->setOkBlock([back] {
            if (back) back();
        });
        PopupController::sharedInstance().showPopup(popup, false);
    };
    if (delayed)
        platform::DispatchQueue::main().after(platform::Seconds(kErrorDelaySeconds), show);
    else
        show();
}

void PresetBrowserActions::share(const fs::path& file, PWNode& button, std::function<void()> dismissed) const {
    // The middle of the button's top edge, in screen points (y down).
    const platform::CGRect frame = button.getAbsoluteFrame();
    // Falls back to 1 so that the divisions below never see a zero scale.
    const double scale = pixwell_.screenScale() > 0 ? pixwell_.screenScale() : 1;
    // The frame counts y upwards in pixels, hence the flip. At scale 2 on a screen 1536 high, a
    // button at (200, 100) sized 100 x 60 gives x = 250 / 2 = 125 and y = (1536 - 160) / 2 = 688.
    const platform::CGRect anchor{{(frame.origin.x + frame.size.width / 2) / scale,
                                   (pixwell_.screenSize().height - (frame.origin.y + frame.size.height)) / scale},
                                  {0, 0}};
    // Holds the finished anchor instead of the button, so the node is not touched again when the
    // menu is presented later.
    const auto present = [file, anchor, dismissed = std::move(dismissed)] {
        platform::OpenInMenu::shared().present(file, anchor, dismissed);
    };
    if (platform::isMainThread())
        present();
    else
        platform::DispatchQueue::main().async(present);
}

} // namespace tonaro
