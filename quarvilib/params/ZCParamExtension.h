#pragma once
// A parameter's extension (menu, image, meter, markers...) and its per-setup data. This is the
// base every extension class derives from.

#include <memory>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/gui/events/CXMLable.h"

namespace qrQuarviV12_6_0_140 {

struct ZTResContainerType;

/** What an extension adds to a parameter, read from and written to its "ExtensionClass"
    element. The parameter record owns it and points it at one setup's Data. */
class ZCParamExtension : public CXMLable, public RM::ZCResContainerUser {
public:
    /** The per-setup state of an extension; each kind copies only into its own kind. */
    class Data {
    public:
        Data() = default;
        Data(const Data&) = default;
        Data& operator=(const Data&) = default;
        virtual ~Data() = default;

        virtual std::unique_ptr<Data> CreateCopy() const { return std::make_unique<Data>(*this); }
        /** Copies this data's content into `target`, a Data of the same kind. */
        virtual void CopyContent(Data& target) const { target = *this; }
    };

    /** Data of kind Derived that copies as a value. */
    template <typename Derived> class ValueData : public Data {
    public:
        std::unique_ptr<Data> CreateCopy() const override {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        }
        void CopyContent(Data& target) const override {
            static_cast<Derived&>(target) = static_cast<const Derived&>(*this);
        }
    };

    /** On no container. */
    ZCParamExtension() : RM::ZCResContainerUser(sNoContainer) {}
    explicit ZCParamExtension(ZTResContainerType*& container) : RM::ZCResContainerUser(container) {}
    /** The same container and data pointer. */
    ZCParamExtension(const ZCParamExtension&) = default;
    ZCParamExtension& operator=(const ZCParamExtension&) = default;
    ~ZCParamExtension() override = default;
    /** A new T on the container, for the extension registry. */
    template <typename T> static std::unique_ptr<ZCParamExtension> factory(ZTResContainerType*& container) {
        return std::make_unique<T>(container);
    }

    /** Reads the whole "ExtensionClass" element; the base reads nothing. */
    int ReadFromXML(const XML::CXMLElement* element) override { return CXMLable::ReadFromXML(element); }
    /** Writes the extension's content into `element` and answers it; the base writes nothing. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override { return element; }
    /** A copy of the same kind on the same container, pointing at the same data. */
    virtual std::unique_ptr<ZCParamExtension> CreateCopy() const { return std::make_unique<ZCParamExtension>(*this); }
    /** Points the extension at the data of one setup (not owned). */
    virtual void SetDataPtr(Data* data) { fData = data; }
    virtual Data* GetDataPtr() const { return fData; }
    /** A new data object for one setup; null when the kind keeps nothing per setup. */
    virtual std::unique_ptr<Data> CreateData() const { return nullptr; }

protected:
    /** The container of extensions made on none. */
    static inline ZTResContainerType* sNoContainer = nullptr;

private:
    Data* fData = nullptr; // not owned
};

} // namespace qrQuarviV12_6_0_140
