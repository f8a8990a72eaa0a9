#pragma once
// The zip code's shared steps over libzip (included by the zip sources only).

#include <cstdint>

#include <zip.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140::FM {

class ZCStPath;

/** Opens the archive read-only; libzip's error number (0 on success) in `error`. */
zip_t* OpenZipArchive(const ZCStPath& archive, int32_t& error);

/** Reads the entry found with `flags` whole into the room `place(size)` gives for its size:
    -1011 when it is missing, empty, above `maxBytes`, has no room or does not come whole. */
template <typename Place>
int32_t ReadZipEntry(zip_t* archive, const char* name, zip_flags_t flags, uint64_t maxBytes, Place place) {
    if (!archive || !name) return eFMReadFailed;
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat(archive, name, flags, &info) != 0 || !(info.valid & ZIP_STAT_SIZE)) return eFMReadFailed;
    if (info.size == 0 || info.size > maxBytes) return eFMReadFailed;
    char* room = place(info.size);
    if (!room) return eFMReadFailed;
    zip_file_t* entry = zip_fopen(archive, name, flags);
    if (!entry) return eFMReadFailed;
    const zip_int64_t got = zip_fread(entry, room, info.size);
    zip_fclose(entry);
    return got == zip_int64_t(info.size) ? eNoErr : eFMReadFailed;
}

} // namespace qrQuarviV12_6_0_140::FM
