#pragma once
// An integer field of any width seen as an int, for attribute reading and writing.

namespace qrQuarviV12_6_0_140::XML {

/** The int view of one integer field. */
class ZTIntConvertorBase {
public:
    virtual ~ZTIntConvertorBase() = default;
    /** Stores the value into the field, converted to the field's type. */
    virtual void set_int(int value) = 0;
    /** The field's value as it was when the convertor was made. */
    virtual int get_int() = 0;
};

} // namespace qrQuarviV12_6_0_140::XML
