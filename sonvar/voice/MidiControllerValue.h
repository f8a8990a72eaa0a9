#pragma once
// The menu value that lists MIDI controllers by number and name.

#include <string>

#include "brimvale/base/UMenuValue.h"

namespace Sonvar {

/** The controller is the menu entry's tag; -1 stands for the off entry. The menu is built from
    the range text when it is asked for or the value's text is made. */
class MidiControllerValue : public Brimvale::UMenuValue {
public:
    static constexpr int32_t kShortListBound = 129;
    static constexpr int32_t kFullListBound = 146;
    static constexpr int32_t kOffTag = -1;

    /** Range text "-1:255;", the bound 129 with `shortList`, else 146. */
    MidiControllerValue(bool shortList, std::u16string offText);
    /** Shares the menu. */
    MidiControllerValue(const MidiControllerValue&) = default;
    Brimvale::CmObject* clone() const override { return new MidiControllerValue(*this); }

    const char* className() const override { return "MidiControllerValue"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "MidiControllerValue") || (askBase && UMenuValue::isTypeOf(name, true));
    }

    /** The ";"-separated "a:b" (or "a") ranges of controllers listed; the range becomes -1..bound. */
    void setSpec(const std::u16string& spec);
    const std::u16string& spec() const { return spec_; }
    const std::u16string& offText() const { return offText_; }
    bool shortList() const { return shortList_; }
    int32_t bound() const { return bound_; }

    /** Refills the menu when the range text changed since it was last built: an entry per
        controller of each range up to the bound, the off entry for numbers below 0. */
    void rebuildMenu();
    /** The name of controller 0..146; `numbered` puts "%3d - " before those below 128. */
    static std::u16string controllerName(int32_t index, bool numbered);

    Brimvale::IMenu* getMenu() override;
    void updateRange() override;
    void toString(Brimvale::String& out) override;
    void fromString(const char16_t* text) override;

private:
    void addRange(int32_t first, int32_t last);

    std::u16string spec_ = u"-1:255;";
    std::u16string builtSpec_;
    std::u16string offText_;
    bool shortList_;
    int32_t bound_;
};

} // namespace Sonvar
