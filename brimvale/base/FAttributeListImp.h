#pragma once
// The component form of a name-keyed attribute list.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FAttributeList.h"
#include "brimvale/base/IAttributeList2.h"

namespace Brimvale {

/** IAttributeList2 over its own name-ordered attribute list; made through the class registry by
    either interface id. One thread at a time. */
class FAttributeListImp final : public CmObject, public IAttributeList2 {
    BRIMVALE_CM_CLASS(FAttributeListImp, CmObject)
public:
    /** The nameless records that create a list by the IAttributeList and IAttributeList2 ids. */
    static MetaClass listIdRecord;
    static MetaClass list2IdRecord;

    FAttributeListImp() = default;
    FAttributeListImp(const FAttributeListImp&) = delete;
    FAttributeListImp& operator=(const FAttributeListImp&) = delete;

    /** Answers IAttributeList2 for either list id, then FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    void setInt(const char* name, int64_t value) override { list_.setInt(name, value); }
    int64_t getInt(const char* name) override;
    bool getInt(const char* name, int64_t& value) override;
    void setFloat(const char* name, double value) override { list_.setFloat(name, value); }
    double getFloat(const char* name) override;
    bool getFloat(const char* name, double& value) override;
    void setString(const char* name, const char16_t* text) override { list_.setString16(name, text, false); }
    const char16_t* getString(const char* name) override;
    bool hasAttribute(const char* name) override { return list_.indexOf(name) >= 0; }
    bool removeAttribute(const char* name) override { return list_.remove(name); }
    bool isEmpty() override { return list_.count() == 0; }
    void copyTo(IAttributeList2* target) override;
    bool setBinary(const char* name, const void* data, uint32_t size) override;
    bool getBinary(const char* name, const void*& data, uint32_t& size) override;
    const void* getBinaryData(const char* name, uint32_t minimum) override;
    bool setObject(const char* name, FUnknown* object) override;
    FUnknown* getObject(const char* name) override;

    /** Null: a component list is not copied. */
    CmObject* clone() const override { return nullptr; }

private:
    /** The Cm object of the entry (held directly or as an interface), or null. */
    CmObject* objectNamed(const char* name) const;

    FStrIDAttributeList list_;
};

} // namespace Brimvale
