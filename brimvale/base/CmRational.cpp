/*
 * Implements a fraction that is created by class name or by interface id, compared, and stored as
 * two integer attributes. Each of the two creation routes has its own record. isEqual looks at the
 * fields while compare falls back to the quotients, so 1/2 and 2/4 compare as 0 without being
 * equal.
 */
#include "brimvale/base/CmRational.h"

#include "brimvale/base/FAttributes.h"

namespace Brimvale {

namespace {

FUnknown* createAsRational() {
    // The cast selects the IRational part of the object, so that is the face the caller receives.
    return static_cast<IRational*>(new CmRational);
}

constexpr const char* kNumeratorAttribute = "Numerator";
constexpr const char* kDenominatorAttribute = "Denominator";

} // namespace

constinit MetaClass CmRational::classRecord{MetaClass::Listed{}, "CmRational", &createObject<CmRational>,
                                            &CmObject::classRecord};
constinit MetaClass CmRational::classIdRecord{MetaClass::Listed{}, nullptr, IRational::iid, &createAsRational,
                                              nullptr};

tresult CmRational::findInterface(const FUID& iid, void** obj) {
    if (iid == IRational::iid) return answerInterface(static_cast<IRational*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

bool CmRational::isEqual(const CmObject* other) const {
    const auto* rational = dynamic_cast<const CmRational*>(other);
    if (rational == nullptr) return CmObject::isEqual(other);
    return rational->numerator_ == numerator_ && rational->denominator_ == denominator_;
}

int32_t CmRational::compare(const CmObject* other) const {
    const auto* rational = dynamic_cast<const CmRational*>(other);
    if (rational == nullptr) return CmObject::compare(other);
    // Equal fields must be caught before the division: 0/0 against 0/0 gives two NaN quotients,
    // which would end in -1 below.
    if (rational->numerator_ == numerator_ && rational->denominator_ == denominator_) return 0;
    // Integers beyond 2^53 are rounded here, so fractions that differ very little can still
    // compare as 0.
    const double mine = double(numerator_) / double(denominator_);
    const double theirs = double(rational->numerator_) / double(rational->denominator_);
    if (mine == theirs) return 0;
    return mine > theirs ? 1 : -1;
}

bool CmRational::storeAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    attributes->setInt(kNumeratorAttribute, numerator_);
    attributes->setInt(kDenominatorAttribute, denominator_);
    return true;
}

bool CmRational::restoreAttributes(FAttributes* attributes) {
    if (attributes == nullptr) return false;
    // When the denominator is missing the answer is false, but the numerator has already been
    // replaced.
    return attributes->getInt64(kNumeratorAttribute, numerator_) &&
           attributes->getInt64(kDenominatorAttribute, denominator_);
}

void CmRational::set(int64_t numerator, int64_t denominator) {
    numerator_ = numerator;
    denominator_ = denominator;
}

} // namespace Brimvale
