#pragma once
// The base of menu entries.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FAttributeList.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/IMenuItem.h"
#include "brimvale/base/IPluginMenuTarget.h"

namespace Brimvale {

class UMenu;

/** A titled entry with flags, an attachment and a parent menu (not a reference). This system has
    no platform menus, so entries are never attached to one. Cannot be copied. */
class UMenuItem : public CmObject, public IMenuItem {
    BRIMVALE_CLASS(UMenuItem, CmObject)
public:
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kChecked = 0x2;
    static constexpr uint32_t kNotShown = 0x8;
    static constexpr uint32_t kForcedOff = 0x10;
    static constexpr uint32_t kAttached = 0x20;
    static constexpr uint32_t kFixedState = 0x40;
    static constexpr uint32_t kNoDisable = 0x80;
    static constexpr uint32_t kNoMnemonic = 0x400;
    static constexpr uint32_t kOwnsTarget = 0x800;
    /** Longest title kept whole; a longer one is cut to 96 characters and "...". */
    static constexpr int32_t kMaxTitle = 100;
    static constexpr int32_t kCutTitle = 96;

    UMenuItem(const UMenuItem&) = delete;
    UMenuItem& operator=(const UMenuItem&) = delete;
    ~UMenuItem() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    uint32_t flags() const { return flags_; }
    void setFlags(uint32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
    bool isEnabled() const { return (flags_ & kEnabled) != 0; }
    FStrIDAttributeList& attributes() { return attributes_; }
    void setParent(UMenu* parent) { parent_ = parent; }
    UMenu* parent() const { return parent_; }

    virtual bool isSeparator() const { return false; }
    virtual UMenu* getSubMenu() { return nullptr; }
    /** Honoured when it changes the state and the entry may be disabled (or it enables). */
    virtual void setEnabled(bool on);
    virtual void setChecked(bool /*on*/) {}
    virtual FUnknown* getAttachment() const { return attachment_; }
    virtual void setAttachment(FUnknown* attachment);
    virtual bool setCommandTarget(CmObject* /*target*/, bool /*owned*/) { return false; }
    virtual CmObject* getCommandTarget() const { return nullptr; }
    virtual bool canSelect() = 0;
    virtual bool select() { return false; }

    // IMenuItem
    int32_t getItemType() override;
    const char16_t* getTitle() override;
    /** Nothing for the same title; a title over 100 characters is cut to 96 and "...". */
    void setTitle(const char16_t* title) override;
    IMenu* getParentMenu() override;
    int32_t getState() override { return int32_t(flags_ & (kEnabled | kChecked)); }
    tresult setState(int32_t bits) override;
    int32_t getTag() override { return 0; }
    void setTag(int32_t /*tag*/) override {}
    tresult setPluginTarget(IPluginMenuTarget* target) override;
    IPluginMenuTarget* getPluginTarget() override;

    /** Null: entries are not copied. */
    CmObject* clone() const override { return nullptr; }

protected:
    /** The flags plus "enabled" unless they fix the state. */
    UMenuItem(const char16_t* title, uint32_t flags, FUnknown* attachment);

private:
    FStrIDAttributeList attributes_;
    FString title_;
    uint32_t flags_;
    UMenu* parent_ = nullptr;
    FUnknown* attachment_ = nullptr;
};

} // namespace Brimvale
