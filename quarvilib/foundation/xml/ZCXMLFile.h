#pragma once
// An element tree tied to one XML file.

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

/** Reads and writes its root element, named after the file's base name, from and to the file.
    Each operation answers its code and keeps it as the error code. */
class ZCXMLFile : public ZUValidatable {
public:
    explicit ZCXMLFile(const FM::ZCStPath& path);

    XML::CXMLElement& GetRoot() { return fRoot; }
    const FM::ZCStPath& GetPath() const { return fPath; }
    /** The path's code when it is not usable, eFMFileNotFound when it names no file, else the
        parse's code; the root is rebuilt from the file. */
    virtual int Read();
    /** The path's code when it is not usable, else the code of writing the root's XML text (no
        declaration) into the created or emptied file. */
    virtual int Write();

private:
    int PathCode() const;

    FM::ZCStPath fPath;
    XML::CXMLElement fRoot;
};

} // namespace qrQuarviV12_6_0_140
