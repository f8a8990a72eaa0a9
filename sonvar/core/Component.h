#pragma once
// Components: the plain objects that hold one group of a processor's parameters.

#include <cstdint>

#include "brimvale/base/IBStream.h"

namespace Sonvar {

/** Not reference counted: owned by a processor's component array or by a layout (its default). */
class ComponentBase {
public:
    virtual ~ComponentBase() = default;

    virtual void setSampleRate(double /*sampleRate*/) {}
    /** `id` is the parameter's id inside the component (the low 16 bits). */
    virtual void setParameter(int32_t id, double normalized) = 0;
    virtual double getParameter(int32_t /*id*/) { return 0.0; }
    virtual void setParameterData(int32_t /*id*/, Brimvale::IBStream* /*stream*/) {}
    /** 0 when taken, -1 when `id` is not a data parameter of the component. */
    virtual int32_t setParameterDataBytes(int32_t /*id*/, const uint8_t* /*bytes*/, int32_t /*count*/) { return -1; }
    virtual int32_t getParameterData(int32_t /*id*/, Brimvale::IBStream* /*stream*/) { return -1; }
    /** Writes `count` bytes at `offset` of the data parameter `id` in place: 0 when done, -1 when
        `id` is no data parameter of the component or the range lies outside its data. */
    virtual int32_t editParameterData(int32_t /*id*/, int32_t /*offset*/, const uint8_t* /*bytes*/, int32_t /*count*/) {
        return -1;
    }
    /** Whether this is a layout's shared default. */
    virtual bool isDefault() const { return false; }
    virtual bool isParameterDataEqual(int32_t /*id*/, Brimvale::IBStream* /*stream*/) { return false; }
    virtual void prepareDefault(int32_t /*mode*/) {}
    /** A fresh component of the same kind (its constructor's values), or null. */
    virtual ComponentBase* createInstance() const { return nullptr; }
};

/** The base of a concrete component `T`. */
template <class T> class Component : public ComponentBase {};

template <class T> class DefaultComponentBase : public T {};

/** A layout's shared default of kind `T`: ignores data changes and makes fresh `T`s. */
template <class T> class DefaultComponent final : public DefaultComponentBase<T> {
public:
    void setParameterData(int32_t /*id*/, Brimvale::IBStream* /*stream*/) override {}
    bool isDefault() const override { return true; }
    void prepareDefault(int32_t /*mode*/) override {}
    ComponentBase* createInstance() const override { return new T; }
};

/** Per-voice state that belongs to a component. */
class VoiceComponentBase {
public:
    virtual ~VoiceComponentBase() = default;
};

} // namespace Sonvar
