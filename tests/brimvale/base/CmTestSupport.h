#pragma once
// Cm objects and an object archive for the container tests.

#include <string>
#include <vector>

#include "brimvale/base/CmArchive.h"
#include "brimvale/base/CmContainer.h"
#include "tests/brimvale/base/VectorStreamer.h"

namespace brimvaletest {

/** A number that is equal to and ordered like other numbers of the same value; counts the
    instances alive. Its class record "TestNumber" is registered by registerTestClasses. */
class TestNumber final : public Brimvale::CmObject {
    BRIMVALE_CM_CLASS(TestNumber, CmObject)
public:
    explicit TestNumber(int32_t value = 0) : value_(value) { ++alive; }
    TestNumber(const TestNumber& other) : CmObject(other), value_(other.value_) { ++alive; }
    ~TestNumber() override { --alive; }

    int32_t value() const { return value_; }
    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    /** Equal numbers hash equally: the value modulo the range. */
    uint32_t hash(uint32_t range) const override;
    CmObject* clone() const override { return new TestNumber(*this); }
    bool write(Brimvale::CmArchive& archive) override { return archive.streamer().writeInt32(value_); }
    bool read(Brimvale::CmArchive& archive) override { return archive.streamer().readInt32(value_); }

    static int alive;

private:
    int32_t value_;
};

/** A fraction ordered by its value but equal only to the same numerator and denominator:
    1/2 and 2/4 compare equal and are not isEqual. */
class TestFraction final : public Brimvale::CmObject {
    BRIMVALE_CLASS(TestFraction, CmObject)
public:
    TestFraction(int32_t numerator, int32_t denominator) : numerator_(numerator), denominator_(denominator) {}

    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    CmObject* clone() const override { return new TestFraction(numerator_, denominator_); }

private:
    int32_t numerator_;
    int32_t denominator_;
};

/** Frames each object as its class name and its own archive form. */
class TestArchive final : public Brimvale::CmArchive {
public:
    VectorStreamer stream;
    /** writeObject fails from this many objects on (negative: never). */
    int failAfter = -1;

    Brimvale::FStreamer& streamer() override { return stream; }
    bool writeObject(Brimvale::CmObject* object, bool flag) override;
    Brimvale::CmObject* readObject(const char* className, bool flag) override;
    void reportError(int32_t code) override { errors.push_back(code); }
    /** The error codes readers reported. */
    std::vector<int32_t> errors;
    /** Back to the start for reading. */
    void rewind() { stream.seek(0, Brimvale::FStreamer::kSeekSet); }

private:
    int written_ = 0;
};

/** Registers the test classes with the class registry (once). */
void registerTestClasses();

/** A container's elements in iteration order as the values of TestNumbers (-1 for others). */
std::vector<int32_t> valuesOf(const Brimvale::CmContainer& container);
/** The reference count of `object` without changing it. */
int32_t referenceCount(Brimvale::CmObject& object);

} // namespace brimvaletest
