#pragma once
// An integer value whose possible values are the entries of a menu.

#include "brimvale/base/Binding/IntValue.h"
#include "brimvale/base/IOptionMenu.h"

namespace Brimvale {

class UMenu;

/** The values are the entries' tags (tag mode) or their flat leaf positions; the text is the
    chosen entry's title (" - " for none or a separator); stepping skips separators; the range
    follows the menu through updateRange. */
class UMenuValue : public Binding::IntValue, public IOptionMenu {
public:
    static constexpr uint32_t kTagMode = 0x1;
    static constexpr uint32_t kRefreshBeforePopup = 0x2;
    static constexpr uint32_t kTellOwnerAroundPopup = 0x4;
    /** The nameless record: a value over a new empty menu in position mode. */
    static MetaClass classIdRecord;

    const char* className() const override { return "UMenuValue"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return FObject::isSameName(name, "UMenuValue") || (askBase && IntValue::isTypeOf(name, true));
    }

    /** Holds `menu` with a reference (a null one is replaced by a new empty menu); the menu gets
        "no automatic mnemonics"; then updateRange. */
    UMenuValue(UMenu* menu, uint32_t modeFlags);
    /** Shares the menu. */
    UMenuValue(const UMenuValue& other);
    ~UMenuValue() override;
    CmObject* clone() const override { return new UMenuValue(*this); }

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** Tag mode accepts any value; position mode constrains as IntValue does. */
    int32_t constrainInt(int32_t value) override;
    void decrement() override { step(-1); }
    void increment() override { step(1); }
    void toString(String& out) override;
    void fromString(const char16_t* text) override;

    // IOptionMenu
    void setTagMode(bool on) override;
    bool isTagMode() override { return (modeFlags_ & kTagMode) != 0; }
    IMenu* getMenu() override;
    void updateRange() override;
    void beforePopup() override;
    void afterPopup();
    UMenu* menu() const { return menu_; }

private:
    /** The flat position of the current value; -1 when no entry carries its tag. */
    int32_t currentPosition();
    void step(int32_t direction);
    void tellOwner(const char* id);

    UMenu* menu_;
    uint32_t modeFlags_;
};

} // namespace Brimvale
