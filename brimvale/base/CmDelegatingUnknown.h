#pragma once
// Wraps a component that is no Cm object so that it can be kept in Cm containers and saved.

#include "brimvale/base/CmObject.h"

namespace Brimvale {

class CmUID;
class IStatePersistence;

/** Forwards every interface request to the wrapped component, on which it holds a reference, and
    saves it as its class id and an attribute tree through IStatePersistence. Reading or restoring
    asks the component creator for a new component of the stored class; the standard creator
    makes none, so both then answer false and leave the wrapper empty. Cannot be cloned. */
class CmDelegatingUnknown : public CmObject {
    BRIMVALE_CM_CLASS(CmDelegatingUnknown, CmObject)
public:
    /** A new component (one reference for the caller) of the class with the id, or null. */
    using ComponentCreator = FUnknown* (*)(const FUID& classId);

    /** Wraps nothing. */
    CmDelegatingUnknown() = default;
    /** Retains `component` (may be null). */
    explicit CmDelegatingUnknown(FUnknown* component);
    CmDelegatingUnknown(const CmDelegatingUnknown&) = delete;
    CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
    ~CmDelegatingUnknown() override;

    /** Replaces the creator that read and restoreAttributes ask; null brings the standard one back. */
    static void setComponentCreator(ComponentCreator creator);

    FUnknown* component() const { return component_; }

    /** The wrapped component's answer for any id; -1 and null without one. */
    tresult findInterface(const FUID& iid, void** obj) override;
    /** Another wrapper: the same component; anything else: identity. */
    bool isEqual(const CmObject* other) const override;
    /** The class id (as a CmUID), then the state's attribute tree. */
    bool write(CmArchive& archive) override;
    bool read(CmArchive& archive) override;
    /** The string "GUID" and the owned attribute set "ObjData". */
    bool storeAttributes(FAttributes* attributes) override;
    bool restoreAttributes(FAttributes* attributes) override;
    /** Null: a wrapper cannot be copied. */
    CmObject* clone() const override { return nullptr; }

private:
    /** The component's persistence interface (one reference for the caller), or null. */
    IStatePersistence* persistence() const;
    /** Its class id into `id`; false when it cannot say. */
    static bool classIdOf(IStatePersistence& persistence, CmUID& id);
    /** Drops the component and wraps a new one of the class `id`; false when none is made. */
    bool replaceByNew(const FUID& id);

    FUnknown* component_ = nullptr;
};

} // namespace Brimvale
