#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>

namespace tonaro {

class EffectTemplateView;
class Pixwell;
class PWNodeGroup;
class SNEffectTemplate;

/** Which editor panel shows which effect: the effect's exact class (subclasses do not
    match) to the panel class and its maker. Classes without a panel open an empty rack. */
class EffectPanelTable final {
public:
    using Maker =
        std::function<std::shared_ptr<EffectTemplateView>(Pixwell&, PWNodeGroup* parent, uint16_t z)>;

    /** The panel kind of the effect's class; nullptr when it has none (or for no effect). */
    static const std::type_info* getViewClassForEffect(const SNEffectTemplate* effect);
    /** A new panel of that kind in the group; nullptr for a class without a panel. */
    static std::shared_ptr<EffectTemplateView> makePanel(const std::type_info& viewClass, Pixwell& pixwell,
                                                         PWNodeGroup* parent, uint16_t z);
    /** Tests: adds a row for an effect class, over the class's row if it has one; not
        thread-safe against lookups. */
    static void addRowForTesting(std::type_index effectClass, const std::type_info& viewClass, Maker maker);
    /** Tests: takes out the row added last for the class and gives back the one it covered. */
    static void removeRowForTesting(std::type_index effectClass);
};

} // namespace tonaro
