#pragma once
// Records written to and read from XML files.

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
} // namespace qrQuarviV12_6_0_140::FM

namespace qrQuarviV12_6_0_140::XML {

class ZCXMLable;

/** Writes the record below a root of that name (no XML declaration); 0 or the code of writing,
    or eXMLNestingTooDeep with no file written. */
int WriteZCXMLableToFile(const FM::ZCStPath& path, const ZCXMLable& record, const char* rootName);
/** Parses the file and always lets the record read what was parsed (a failed parse leaves its
    other fields as they were); the parser's code. */
int ReadZCXMLableFromFile(const FM::ZCStPath& path, ZCXMLable& record);

} // namespace qrQuarviV12_6_0_140::XML
