#pragma once
// The reference-counted implementation base of the component model.

#include <cstdint>

#include "brimvale/base/IDependent.h"

namespace Brimvale {

/** Declares the class name and the base whose names the type test asks next. Every class
    derived from FObject names itself with this (the name without namespace). */
#define BRIMVALE_CLASS(ClassName, BaseClass)                                                                 \
public:                                                                                                      \
    const char* className() const override {                                                                 \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    bool isTypeOf(const char* name, bool askBase = true) const override {                                    \
        return ::Brimvale::FObject::isSameName(name, #ClassName) ||                                          \
               (askBase && BaseClass::isTypeOf(name, true));                                                 \
    }

/** For classes that implement further interfaces: their reference counting is the object's one. */
#define BRIMVALE_REFCOUNT_METHODS(BaseClass)                                                                 \
    uint32_t retain() override {                                                                             \
        return BaseClass::retain();                                                                          \
    }                                                                                                        \
    uint32_t release() override {                                                                            \
        return BaseClass::release();                                                                         \
    }

/** Reference-counted object with a class name, a type test by name and change notification
    through the process-wide update handler. Starts with one reference, held by its creator. */
class FObject : public IDependent {
public:
    /** The id that reaches the FObject behind any interface; made at random once per process. */
    static const FUID& interfaceId();

    FObject() = default;
    /** A copy is a new object with its own single reference. */
    FObject(const FObject&) : IDependent() {}
    FObject& operator=(const FObject&) { return *this; }
    /** Debug builds check that the global update handler holds no entry of the object: its
        dependents and its own registrations as a dependent must be removed before it dies. */
    virtual ~FObject();

    /** The implementation behind `unknown` (one reference added), or null when it is none of
        this process's FObjects. */
    static FObject* castTo(FUnknown* unknown);

    // FUnknown
    /** Answers FUnknown, IDependent and the process's FObject id; 2 for a null `obj`. */
    tresult findInterface(const FUID& iid, void** obj) override;
    /** Audio thread. Lock-free. */
    uint32_t retain() override;
    /** Audio thread while the count stays above 0. Deletes the object when it reaches 0 (the
        count reads -1000 while the destructor runs). */
    uint32_t release() override;

    // IDependent
    void update(FUnknown* /*changedObject*/, int32_t /*message*/) override {}

    virtual const char* className() const { return "FObject"; }
    /** The type test without bases. */
    virtual bool isA(const char* name) const { return isTypeOf(name, false); }
    /** Whether `name` is this class's name or, with `askBase`, one of its bases' names. */
    virtual bool isTypeOf(const char* name, bool askBase = true) const;

    virtual void addDependent(IDependent* dependent);
    virtual void removeDependent(IDependent* dependent);
    /** Tells the dependents now; without an update handler only calls updateDone. */
    virtual void changed(int32_t message);
    /** Asks for a later notification; without an update handler only calls updateDone. */
    virtual void deferUpdate(int32_t message);
    /** Called after the handler has delivered an update of this object. */
    virtual void updateDone(int32_t /*message*/) {}
    /** Whether `other` is this very object. */
    virtual bool isEqualInstance(FUnknown* other) const;

    /** Byte comparison of class names; a null name matches nothing. */
    static bool isSameName(const char* name, const char* className);

protected:
    /** Answers `part` of this object in `obj` with one added reference. */
    template <class Interface> tresult answerInterface(Interface* part, void** obj) {
        if (obj == nullptr) return kInvalidArgument;
        retain();
        *obj = part;
        return kResultOk;
    }

private:
    static constexpr int32_t kDestroyingCount = -1000;

    int32_t refCount_ = 1;
};

} // namespace Brimvale
