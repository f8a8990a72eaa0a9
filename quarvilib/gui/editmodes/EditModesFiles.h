#pragma once
// How the edit modes write their dump files: whole, through a temporary file renamed over the
// target, so that a failed dump leaves the old file as it was.

#include <string>

namespace qrQuarviV12_6_0_140 {

namespace FM {
class ZCStPath;
}
namespace XML {
class CXMLElement;
}

namespace EditModesFiles {

constexpr int kDeclined = -2;
constexpr int kWriteFailed = -4;

/** 0; kDeclined for a path that is not usable; kWriteFailed when the file cannot be written. */
int WriteText(const FM::ZCStPath& path, const std::string& text);
/** The document with its declaration, as WriteText. */
int WriteDocument(const FM::ZCStPath& path, XML::CXMLElement& root);

} // namespace EditModesFiles
} // namespace qrQuarviV12_6_0_140
