/*
 * Wraps each kind of phrase data in a value class that can copy itself or make a fresh instance,
 * and in a parameter type that reports its own class name. The value classes differ in the data
 * they hold; the type template supplies the naming and the type test, and its subclasses fix the
 * value class and the name. A further concrete class has to override clone itself, or its copies
 * lose their type.
 */
#pragma once
// The observable values and parameter types of the phrase player's three data parameters.

#include "sonvar/core/ParameterTypeData.h"
#include "sonvar/core/UDataValue.h"
#include "sonvar/voice/PhraseData.h"

namespace Sonvar {

/** "Arp Data": a successful read sends a change unless quiet. */
class ArpeggioDataValue final : public UDataValue<ArpeggioData> {
public:
    ArpeggioDataValue() = default;
    ArpeggioDataValue(const ArpeggioDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new ArpeggioDataValue(*this); }
    UDataValueBase* createEmpty() override { return new ArpeggioDataValue(); }
};

/** "User Arp Data". */
class UsrArpDataValue final : public UDataValue<UsrArpData> {
public:
    UsrArpDataValue() = default;
    UsrArpDataValue(const UsrArpDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new UsrArpDataValue(*this); }
    UDataValueBase* createEmpty() override { return new UsrArpDataValue(); }
};

/** "Quantize Data". */
class UsrQuanDataValue final : public UDataValue<UsrQuanData> {
public:
    UsrQuanDataValue() = default;
    UsrQuanDataValue(const UsrQuanDataValue&) = default;
    Brimvale::CmObject* clone() const override { return new UsrQuanDataValue(*this); }
    UDataValueBase* createEmpty() override { return new UsrQuanDataValue(); }
};

/** A data type of its own class name over the value class `T`. */
template <class T> class NamedDataParameterType : public ParameterTypeData<T> {
public:
    // Keeps the pointer, not the text, so the characters must outlive the type and its clones; the
    // subclasses below pass string literals.
    explicit NamedDataParameterType(const char* name) : name_(name) {}
    const char* className() const override { return name_; }
    // Tests its own name first and climbs to the base when askBase is set. The explicit this-> is
    // needed because isSameName comes from a base that depends on T.
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return this->isSameName(name, name_) || (askBase && ParameterTypeData<T>::isTypeOf(name, true));
    }
    ParameterType* clone() const override { return new NamedDataParameterType(*this); }

private:
    const char* name_;
};

class ParameterTypeArpeggioData final : public NamedDataParameterType<ArpeggioDataValue> {
public:
    ParameterTypeArpeggioData() : NamedDataParameterType("ParameterTypeArpeggioData") {}
    // The inherited clone would build a plain NamedDataParameterType and drop the final class.
    ParameterType* clone() const override { return new ParameterTypeArpeggioData(*this); }
};

class ParameterTypeUsrArpData final : public NamedDataParameterType<UsrArpDataValue> {
public:
    ParameterTypeUsrArpData() : NamedDataParameterType("ParameterTypeUsrArpData") {}
    ParameterType* clone() const override { return new ParameterTypeUsrArpData(*this); }
};

class ParameterTypeUsrQuanData final : public NamedDataParameterType<UsrQuanDataValue> {
public:
    ParameterTypeUsrQuanData() : NamedDataParameterType("ParameterTypeUsrQuanData") {}
    ParameterType* clone() const override { return new ParameterTypeUsrQuanData(*this); }
};

} // namespace Sonvar
