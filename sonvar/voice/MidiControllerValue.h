#pragma once
// The menu value that lists MIDI controllers by number and name.
//
// Smallest form so far: it keeps the controller range text, the off text, the short-list flag and the
// index bound and answers its range; building the menu from that text comes with the
// MIDI controller filter.

#include <string>

#include "brimvale/base/UMenuValue.h"

namespace Sonvar {

/** The controller is the menu entry's tag; -1 stands for the off entry. */
class MidiControllerValue : public Brimvale::UMenuValue {
public:
    static constexpr int32_t kShortListBound = 129;
    static constexpr int32_t kFullListBound = 146;

    /** Range text "-1:255;", the bound 129 with `shortList`, else 146. */
    MidiControllerValue(bool shortList, std::u16string offText);
    /** Shares the menu. */
    MidiControllerValue(const MidiControllerValue&) = default;
    Brimvale::CmObject* clone() const override { return new MidiControllerValue(*this); }

    const char* className() const override { return "MidiControllerValue"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "MidiControllerValue") || (askBase && UMenuValue::isTypeOf(name, true));
    }

    /** The ";"-separated "a:b" ranges of controllers listed; the range becomes -1..bound. */
    void setSpec(const std::u16string& spec);
    const std::u16string& spec() const { return spec_; }
    const std::u16string& offText() const { return offText_; }
    bool shortList() const { return shortList_; }
    int32_t bound() const { return bound_; }

private:
    std::u16string spec_ = u"-1:255;";
    std::u16string offText_;
    bool shortList_;
    int32_t bound_;
};

} // namespace Sonvar
