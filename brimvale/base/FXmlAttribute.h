#pragma once
// One name and value of an XML element start.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FString.h"

namespace Brimvale {

/** The pairs of the attribute list an XML parser hands to its element handler. */
class FXmlAttribute final : public CmObject {
    BRIMVALE_CLASS(FXmlAttribute, CmObject)
public:
    FXmlAttribute(const String& name, const String& value) : name_(name), value_(value) {}
    FXmlAttribute(const FXmlAttribute&) = delete;
    FXmlAttribute& operator=(const FXmlAttribute&) = delete;

    const String& name() const { return name_; }
    const String& value() const { return value_; }
    CmObject* clone() const override { return new FXmlAttribute(name_, value_); }

private:
    FString name_;
    FString value_;
};

} // namespace Brimvale
