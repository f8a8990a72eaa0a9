/*
 * Opens a zip archive through libzip and reads single entries from it by name. The class keeps the
 * archive open from constructor to destructor, while IsFileInZip opens and discards its own for
 * one lookup. Both readers give ReadZipEntry a callback that provides the destination for a given
 * size; on failure the buffer is emptied and the string cut back.
 */
#include "quarvilib/foundation/files/ZCStFileReadFromZip.h"

#include "platform/FileSystem.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/files/ZipArchive.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace qrQuarviV12_6_0_140::FM {

zip_t* OpenZipArchive(const ZCStPath& archive, int32_t& error) {
    int code = 0;
    platform::fs::ReadableFile file(GetNativeText(archive.GetPathRef()));
    zip_t* opened = file ? zip_fdopen(file.fd(), ZIP_RDONLY, &code) : nullptr;
    if (opened) file.release(); // the archive closes it
    // A failure without a positive libzip code becomes ZIP_ER_OPEN, so 0 means opened and nothing
    // else.
    error = opened ? 0 : (code > 0 ? code : ZIP_ER_OPEN);
    return opened;
}

ZCStFileReadFromZip::ZCStFileReadFromZip(const ZCStPath& archive) {
    fArchive = OpenZipArchive(archive, fErrorCode);
}

ZCStFileReadFromZip::~ZCStFileReadFromZip() {
    if (fArchive) zip_discard(fArchive);
}

int32_t ZCStFileReadFromZip::GetEntrySize(const char* name, uint64_t& compressedSize, uint64_t& size) const {
    if (!fArchive || fErrorCode != 0) return fErrorCode != 0 ? fErrorCode : eGenericErr;
    zip_stat_t info;
    zip_stat_init(&info);
    // ZIP_FL_NODIR compares only the last part of an entry's name: x.png finds images/x.png.
    if (!name || zip_stat(fArchive, name, ZIP_FL_NODIR, &info) != 0) return eGenericErr;
    compressedSize = info.comp_size;
    size = info.size;
    return eNoErr;
}

int32_t ZCStFileReadFromZip::ReadToZCStMemObj(const char* name, Utils::ZCStMemObj& buffer) const {
    const int32_t result = ReadZipEntry(fArchive, name, ZIP_FL_NODIR, kMaxEntryBytes, [&](uint64_t size) {
        return buffer.ResizePtr(size) == eNoErr ? static_cast<char*>(buffer.GetPtr()) : nullptr;
    });
    if (result != eNoErr) buffer.ResizePtr(0);
    return result;
}

int32_t ZCStFileReadFromZip::ReadToStdString(const char* name, std::string& text) const {
    const std::size_t start = text.size();
    int32_t result = eFMReadFailed;
    try {
        result = ReadZipEntry(fArchive, name, 0, kMaxEntryBytes, [&](uint64_t size) {
            // Growing the string can throw, which the catch below turns into a code. With 10
            // characters held and a 5-byte entry, the bytes go to positions 10 to 14, and a
            // failure cuts the text back to 10.
            text.resize(start + size);
            return text.data() + start;
        });
    } catch (...) {
        result = eFMReadFailed;
    }
    if (result != eNoErr) text.resize(start);
    return result;
}

bool IsFileInZip(const ZCStPath& archive, const char* name) {
    int32_t error = 0;
    zip_t* opened = OpenZipArchive(archive, error);
    if (!opened) return false;
    const bool found = name && zip_name_locate(opened, name, ZIP_FL_NODIR) >= 0;
    zip_discard(opened);
    return found;
}

} // namespace qrQuarviV12_6_0_140::FM
