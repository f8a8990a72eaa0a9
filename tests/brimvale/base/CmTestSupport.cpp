/*
 * Implements the value objects, the object archive and the small helpers that the tests share. The
 * archive writes an object as its class name followed by its own data, and reads it by making an
 * instance from that name through the class factory and letting it read the rest. A class must
 * therefore be registered before its objects can be read back.
 */
#include "tests/brimvale/base/CmTestSupport.h"

#include <cstring>
#include <memory>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmIterator.h"

using namespace Brimvale;

namespace brimvaletest {

int TestNumber::alive = 0;

// constinit demands constant initialization, so the record is complete before any dynamic
// initializer in the program could use it.
constinit MetaClass TestNumber::classRecord{MetaClass::Listed{}, "TestNumber", &createObject<TestNumber>,
                                            &CmObject::classRecord};

void registerTestClasses() {
    // The initializer of a local static runs once, even with several threads, so repeated calls do
    // not register the class again.
    static const bool registered = [] {
        ClassFactory::instance()->registerClass(&TestNumber::classRecord);
        return true;
    }();
    (void)registered;
}

bool TestNumber::isEqual(const CmObject* other) const {
    const auto* number = dynamic_cast<const TestNumber*>(other);
    return number != nullptr && number->value_ == value_;
}

int32_t TestNumber::compare(const CmObject* other) const {
    const auto* number = dynamic_cast<const TestNumber*>(other);
    if (number == nullptr) return CmObject::compare(other);
    return value_ < number->value_ ? -1 : value_ > number->value_ ? 1 : 0;
}

uint32_t TestNumber::hash(uint32_t range) const {
    // The cast comes before the modulo so that negative values stay in range: -1 with range 10
    // gives 4294967295 % 10 = 5. Range 0 is split off to avoid dividing by zero.
    return range == 0 ? uint32_t(value_) : uint32_t(value_) % range;
}

bool TestFraction::isEqual(const CmObject* other) const {
    const auto* fraction = dynamic_cast<const TestFraction*>(other);
    return fraction != nullptr && fraction->numerator_ == numerator_ &&
           fraction->denominator_ == denominator_;
}

int32_t TestFraction::compare(const CmObject* other) const {
    const auto* fraction = dynamic_cast<const TestFraction*>(other);
    if (fraction == nullptr) return CmObject::compare(other);
    // Cross-multiplying avoids rounding, and the 64-bit products of 32-bit fields cannot overflow:
    // 1/2 against 2/4 gives 4 and 4. The order holds for positive denominators.
    const int64_t left = int64_t(numerator_) * fraction->denominator_;
    const int64_t right = int64_t(fraction->numerator_) * denominator_;
    return left < right ? -1 : left > right ? 1 : 0;
}

bool TestArchive::writeObject(CmObject* object, bool /*flag*/) {
    // The null test comes first, so a null object does not advance the count. With failAfter 2,
    // two objects pass and the third call returns false.
    if (object == nullptr || written_++ == failAfter) return false;
    return stream.writeCString(object->metaClass()->persistentName()) && object->write(*this);
}

CmObject* TestArchive::readObject(const char* /*className*/, bool /*flag*/) {
    int32_t length = 0;
    if (!stream.readInt32(length) || length <= 0) return nullptr;
    std::string name(size_t(length), '\0');
    if (stream.readRaw(name.data(), length) != length) return nullptr;
    FUnknown* created = ClassFactory::instance()->createByName(name.c_str());
    CmObject* object = CmObject::castFrom(created);
    // The created instance may be no CmObject. Its reference is still owned here and has to be
    // given back before returning.
    if (object == nullptr) {
        if (created != nullptr) created->release();
        return nullptr;
    }
    if (!object->read(*this)) {
        object->release();
        return nullptr;
    }
    return object;
}

std::vector<int32_t> valuesOf(const CmContainer& container) {
    std::vector<int32_t> values;
    const std::unique_ptr<CmIterator> iterator(container.newIterator());
    while (!iterator->done()) {
        const auto* number = dynamic_cast<const TestNumber*>(iterator->next());
        // next() both delivers and advances, so it is called once per pass. A TestNumber of -1
        // looks the same as a foreign element.
        values.push_back(number != nullptr ? number->value() : -1);
    }
    return values;
}

int32_t referenceCount(CmObject& object) {
    // release returns the count left after the drop, which equals the count before retain.
    object.retain();
    return int32_t(object.release());
}

} // namespace brimvaletest
