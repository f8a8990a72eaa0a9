#pragma once
// The preset file types of the file dialogs.

#include "quarvilib/foundation/files/ZCFileType.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"

namespace qrQuarviV12_6_0_140::Preset {

inline const ZCFourCC creator_FourCC("Quar");
/** Built from "xml", which is not four characters long: '????'. */
inline const ZCFourCC eXMLFileType_FourCC("xml");

inline const ZCFileType kXPSFileTypeMap("XPS files", "xps", ZCFourCC("XPst"), creator_FourCC);
inline const ZCFileType kYPSFileTypeMap("YPS files", "yps", ZCFourCC("YPst"), creator_FourCC);
inline const ZCFileType kXMLFileTypeMap("XML files", "xml", eXMLFileType_FourCC, creator_FourCC);

} // namespace qrQuarviV12_6_0_140::Preset
