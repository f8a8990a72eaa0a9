#pragma once
// An object that hears of changes of the objects it depends on.

#include "brimvale/base/FUnknown.h"

namespace Brimvale {

/** Told by the update handler when an object it depends on has changed. */
class IDependent : public FUnknown {
public:
    static constexpr FUID iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};

    // The change messages of the base library; other code defines codes of its own.
    static constexpr int32_t kValueChanged = 1;
    /** The object is being destroyed: its own updateDone is not called. */
    static constexpr int32_t kObjectDestroyed = 2;
    static constexpr int32_t kEditStateChanged = 4;
    static constexpr int32_t kFlag25Changed = 5;

    /** `message` is the sender's change code. */
    virtual void update(FUnknown* changedObject, int32_t message) = 0;

protected:
    ~IDependent() = default;
};

} // namespace Brimvale
