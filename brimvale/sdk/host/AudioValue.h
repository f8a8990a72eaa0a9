#pragma once

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx {
class IPlugController;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host's observable float value of a controller parameter: plain value, range, default, tag
    and six flags; tells its owner (the controller's IPlugController, not retained) of changes.
    The IValue2 slots the host leaves empty do nothing and answer 0. Controller thread only. */
class AudioValue : public FObject, public Binding::IValue2 {
    BRIMVALE_CLASS(AudioValue, FObject)
public:
    static constexpr FUID kClassId{0x5F5FBEDB, 0x86A2597E, 0x42148D22, 0xEDAADEAE};

    AudioValue() = default;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    void toString128(char16_t /*out*/[128]) override {}
    void fromString(const char16_t* /*text*/) override {}
    int32_t getInt() override { return int32_t(value_); }
    void setIntValueAndNotify(int32_t value) override;
    int32_t getMin() override { return int32_t(minimum_); }
    int32_t getMax() override { return int32_t(maximum_); }
    /** Takes owner and tag; a null owner is ignored. */
    void plugInto(FUnknown* owner, int32_t tag) override;
    int32_t getValueType() override { return 2; }
    int32_t getId() const override { return tag_; }
    void enableChanges(bool) override {}
    void setEnabled(bool) override {}
    bool isEnabled() const override { return false; }
    void setEditing(bool) override {}
    bool isEditing() const override { return false; }
    void toStringBuffer(char16_t*, int32_t*) override {}
    void fromStringEx(const char16_t*, bool) override {}
    void setValueEx(int32_t value, bool notify) override;
    void setMin(int32_t value) override { minimum_ = float(value); }
    void setMax(int32_t value) override { maximum_ = float(value); }
    float getFloatValue() override { return value_; }
    /** Not clamped. */
    void setFloatValue(float value, bool notify) override;
    float getFloatMin() override { return minimum_; }
    float getFloatMax() override { return maximum_; }
    void setFloatMin(float value) override { minimum_ = value; }
    void setFloatMax(float value) override { maximum_ = value; }
    /** (value - minimum) / (maximum - minimum); 0 for an empty range. */
    float getNormalized() override;
    /** Linear in the range, clamped. */
    void setNormalizedEx(float normalized, bool notify) override;
    CmObject* getOwner() const override { return nullptr; }
    bool resetToDefault() override { return false; }
    void setFloatDefault(float value) override { defaultValue_ = value; }
    /** Whether the default is not 0; writes it to `out` when given. */
    bool getFloatDefault(float* out) override;
    /** The flag of bit value 1, 2, 4, 8, 16 or 32; false for any other. */
    bool getState(int32_t bit) override;
    void setState(int32_t bit, bool on) override;

    IPlugController* owner() const { return owner_; }

protected:
    /** value = v, then minimum and maximum as bounds in that order; nobody is told. */
    void storeClamped(float value);
    void notifyOwner();

    IPlugController* owner_ = nullptr;
    float value_ = 0.5f;
    float minimum_ = 0.0f;
    float maximum_ = 0.0f;
    float defaultValue_ = 0.5f;
    int32_t tag_ = 0;

private:
    static constexpr int32_t kFlagCount = 6;
    static int32_t flagIndex(int32_t bit);

    bool flags_[kFlagCount] = {};
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
