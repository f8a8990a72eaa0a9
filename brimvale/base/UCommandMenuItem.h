#pragma once
// A menu entry that runs a command through its target.

#include "brimvale/base/UMenuItem.h"

namespace Brimvale {

/** Asks its target with "MenuCanSelect" whether it may be chosen and tells it "MenuSelect" when it
    is, both carrying the entry ("MenuItem") and its tag ("Tag"). Titled "~-~" it is a separator. */
class UCommandMenuItem : public UMenuItem {
    BRIMVALE_CLASS(UCommandMenuItem, UMenuItem)
public:
    static constexpr const char16_t* kSeparatorTitle = u"~-~";
    /** The nameless record that creates an empty entry by the IMenuItem id. */
    static MetaClass itemIdRecord;

    UCommandMenuItem(const char16_t* title, uint32_t flags, FUnknown* attachment, CmObject* target, int32_t tag);
    ~UCommandMenuItem() override;

    bool isSeparator() const override;
    void setChecked(bool on) override { setFlags(kChecked, on); }
    /** Releases an owned old target. */
    bool setCommandTarget(CmObject* target, bool owned) override;
    CmObject* getCommandTarget() const override { return target_; }
    int32_t getTag() override { return tag_; }
    void setTag(int32_t tag) override { tag_ = tag; }
    /** Fixed state: the enabled bit; no target: false; else the target's reply (1 yes, 100 the
        enabled bit, else no). */
    bool canSelect() override;
    /** Tells the target; true in every case. */
    bool select() override;

private:
    /** The target's reply to a menu message about this entry. */
    int32_t tellTarget(const char* id);

    CmObject* target_ = nullptr;
    int32_t tag_;
};

} // namespace Brimvale
