#pragma once
// A fraction that lives in Cm containers and answers IRational.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/IRational.h"

namespace Brimvale {

/** Never normalised: 2/4 stays 2/4. Ordered by the fraction's value, but equal only to the same
    numerator and denominator. */
class CmRational : public CmObject, public IRational {
    BRIMVALE_CM_CLASS(CmRational, CmObject)
public:
    /** The nameless record that creates a rational by the IRational id and answers that face. */
    static MetaClass classIdRecord;

    /** 0/1. */
    CmRational() = default;
    CmRational(int64_t numerator, int64_t denominator) : numerator_(numerator), denominator_(denominator) {}
    CmRational(const CmRational& other)
        : CmObject(other), IRational(), numerator_(other.numerator_), denominator_(other.denominator_) {}

    /** Answers IRational besides FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** Another rational: the same numerator and denominator; anything else: identity. */
    bool isEqual(const CmObject* other) const override;
    /** Another rational: 0 for the same fields, else the quotients as doubles (-1 when either is
        not a number); anything else: by address. */
    int32_t compare(const CmObject* other) const override;
    /** The integer attributes "Numerator" and "Denominator". */
    bool storeAttributes(FAttributes* attributes) override;
    /** "Numerator", then, when that was read, "Denominator"; a missing one leaves its field. */
    bool restoreAttributes(FAttributes* attributes) override;
    CmObject* clone() const override { return new CmRational(*this); }

    // IRational
    void set(int64_t numerator, int64_t denominator) override;
    int64_t getNumerator() override { return numerator_; }
    int64_t getDenominator() override { return denominator_; }

    int64_t numerator() const { return numerator_; }
    int64_t denominator() const { return denominator_; }

private:
    int64_t numerator_ = 0;
    int64_t denominator_ = 1;
};

} // namespace Brimvale
