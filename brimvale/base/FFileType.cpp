/*
 * Builds the two predefined file types inside function-local statics: each object is made on the
 * first call, and later calls return a reference to that same object, so the reference stays good
 * until program exit.
 */
#include "brimvale/base/FFileType.h"

namespace Brimvale {

constinit MetaClass FFileType::classRecord{MetaClass::Listed{}, "FFileType", &createObject<FFileType>,
                                           &CmObject::classRecord};

FFileType::FFileType(const char* /*description*/, const char* /*typeCode*/, const char* /*extension*/,
                     const char* /*extension2*/) {}

const FFileType& FFileType::xmlFile() {
    static const FFileType type("Brimvale XML File", "TEXT", "xml", "xml");
    return type;
}

const FFileType& FFileType::xmlBackupFile() {
    static const FFileType type("Brimvale XML File (Backup)", "TEXT", "xml.backup", "xml.backup");
    return type;
}

} // namespace Brimvale
