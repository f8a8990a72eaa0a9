/*
 * Turns a flat string list into a menu tree and wraps it in a value for editing. The markers
 * inside each item's text decide its place in the tree, while its list index travels along as the
 * command tag and links a chosen entry back to the parameter.
 */
#include "sonvar/core/ParameterTypeMenuStringList.h"

#include "brimvale/base/UCommandMenuItem.h"
#include "brimvale/base/UMenu.h"
#include "brimvale/base/UMenuValue.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

ParameterTypeMenuStringList::ParameterTypeMenuStringList() : ParameterTypeStringList(0, 1, true) {}

ParameterTypeMenuStringList::ParameterTypeMenuStringList(int32_t count, std::initializer_list<const char16_t*> items)
    : ParameterTypeStringList(0, 1, true) {
    for (const char16_t* item : items) {
        // A null entry ends the list early; later items are dropped.
        if (item == nullptr) break;
        appendItem(item);
    }
    if (count < 1) addStrings(0, {});
}

void ParameterTypeMenuStringList::buildMenu(Brimvale::UMenu& menu) const {
    for (int32_t i = 0; i < itemCount(); ++i) {
        std::u16string text = getItem(nullptr, i);
        // The marker is removed before the path is split, so it never shows in a title.
        // "~Synth\Bass\Sub" puts a separator in the top menu, then nests Synth, Bass and the
        // command "Sub".
        if (!text.empty() && text[0] == u'~') {
            menu.addCommandItem(Brimvale::UCommandMenuItem::kSeparatorTitle, 0, nullptr, nullptr, 0);
            text.erase(0, 1);
        }
        Brimvale::UMenu* current = &menu;
        size_t start = 0;
        for (size_t separator = text.find(u'\\'); separator != std::u16string::npos;
             separator = text.find(u'\\', start)) {
            const std::u16string title = text.substr(start, separator - start);
            Brimvale::UMenuItem* found = current->findItem(title.c_str());
            // A sub-menu with this title is reused, so items sharing a path prefix end up
            // together.
            Brimvale::UMenu* sub = found != nullptr ? found->getSubMenu() : nullptr;
            if (sub == nullptr) sub = static_cast<Brimvale::UMenu*>(current->addItem(new Brimvale::UMenu(title.c_str())));
            current = sub;
            start = separator + 1;
        }
        // The tag is the list index, not the menu position, which separators and sub-menus shift.
        current->addCommandItem(text.substr(start).c_str(), i, nullptr, nullptr, 0);
    }
}

Brimvale::Binding::Value* ParameterTypeMenuStringList::createValue() {
    auto* menu = new Brimvale::UMenu;
    buildMenu(*menu);
    auto* value = new ParameterValue<Brimvale::UMenuValue>(this, menu, Brimvale::UMenuValue::kTagMode);
    // Drops this function's own reference once the value has been given the menu; do not use
    // `menu` after this.
    menu->release();
    value->setIntMax(max());
    return value;
}

} // namespace Sonvar
