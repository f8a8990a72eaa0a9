#pragma once
// The native path object behind a path reference (only the file code includes this).

#include <boost/filesystem/path.hpp>

namespace qrQuarviV12_6_0_140::FM {

/** One absolute, lexically normal path of the file-system library, on the heap. */
struct ZTPathType {
    boost::filesystem::path path;
};

} // namespace qrQuarviV12_6_0_140::FM
