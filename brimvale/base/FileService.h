#pragma once
// Files opened by path for reading.

namespace Brimvale {

class FStream;

/** Opens regular files read-only behind a block cache. */
class FileService {
public:
    /** A buffered stream over the file (blocks of FBufferedStream::kFileBlockSize), one reference
        for the caller; null when the path is null or names no readable regular file. */
    static FStream* openRead(const char16_t* path);
    /** Closes the stream and its file; null is tolerated. */
    static void close(FStream* stream);
};

} // namespace Brimvale
