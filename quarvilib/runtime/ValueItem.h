#pragma once

namespace qrQuarviV12_6_0_140 {

/** The typed value stored under a name in an algorithm's key values; a default item holds no
    value. Only the switch form the algorithm's creation reads is here. */
class ValueItem {
public:
    ValueItem() = default;
    ValueItem& operator=(bool value) {
        fHasValue = true;
        fBool = value;
        return *this;
    }
    bool HasValue() const { return fHasValue; }
    /** False when no value is held. */
    bool GetBool() const { return fHasValue && fBool; }

private:
    bool fHasValue = false;
    bool fBool = false;
};

} // namespace qrQuarviV12_6_0_140
