#pragma once
// Four-char codes, booleans, string lists, paths and image references in XML elements.
// Readers of a null element read nothing; writers answer the element they wrote into.

#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140 {
class ZCFixedStringBase;
namespace FM {
class ZCStPath;
} // namespace FM
} // namespace qrQuarviV12_6_0_140

namespace qrQuarviV12_6_0_140::XML {

class CXMLElement;

/** The code of the text, or of the up to four characters after a leading apostrophe; "????"
    unless exactly four characters are there. */
void ReadFromXML_ZCFourCC(const CXMLElement* element, ZCFourCC& code);
/** Replaces the text with the code between apostrophes. */
CXMLElement* WriteToXML_ZCFourCC(const ZCFourCC& code, CXMLElement* element);

/** false for the texts "false" and "no" (case-sensitive), true for every other text. */
void ReadFromXML_Bool(const CXMLElement* element, bool& value);

/** Appends the non-empty pieces of the text split at any of `separators` (none: the whole text). */
void ReadFromXML_String_Vector(const CXMLElement* element, std::vector<std::string>& pieces,
                               const char* separators);

/** The path of the text (normalised), when it makes a usable path; else `path` is unchanged. */
void ReadFromXML_ZTPathRef(const CXMLElement* element, FM::ZCStPath& path);
/** Replaces the text with the path's. */
CXMLElement* WriteToXML_ZTPathRef(const FM::ZCStPath& path, CXMLElement* element);

/** From an element named "Image" only: "ResID" as a short (unchanged when missing or not a
    number) and "Type" (emptied first, cut to 63 characters). */
void ReadFromXML_Image(const CXMLElement* element, short& resourceID, ZCFixedStringBase& typeName);
/** Appends an "Image" child with "ResID" and "Type"; an id of -1 writes nothing. */
CXMLElement* WriteToXML_Image(short resourceID, const ZCFixedStringBase& typeName, CXMLElement* element);

/** "[" and "]" as "&lsqb;" and "&rsqb;", and back. */
std::string InsertCDATAEntities(const std::string& text);
std::string RemoveCDATAEntities(const std::string& text);

} // namespace qrQuarviV12_6_0_140::XML
