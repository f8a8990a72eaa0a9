#pragma once
// The abstract byte stream of the base library.

#include "brimvale/base/CmObject.h"
#include "brimvale/base/FFileType.h"
#include "brimvale/base/FStreamer.h"
#include "brimvale/base/IBStream.h"

namespace Brimvale {

class FStreamObserver;

/** A Cm object that is a typed streamer over its own raw operations (readRaw, writeRaw, seek,
    tell, supplied by each concrete stream) and answers IBStream. One thread at a time; nothing
    locks. */
class FStream : public CmObject, public FStreamer, public IBStream {
    BRIMVALE_CM_CLASS(FStream, CmObject)
public:
    /** Bytes that a stream-to-stream copy moves at once, through a local buffer. */
    static constexpr int32_t kCopyPiece = 1024;

    /** Answers IBStream besides FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    CmObject* clone() const override = 0;
    /** Back to position 0. */
    virtual void rewind() = 0;
    /** Writes out what is cached; nothing here. */
    virtual void flush() {}
    /** False once the stream failed to get memory; true here. */
    virtual bool isValid() const { return true; }
    /** Copies `count` bytes from the source's position to this one's, in pieces; stops when the
        source gives nothing. Answers true. */
    virtual bool copyFrom(FStreamer* source, uint32_t count);
    /** Rewinds, then copies everything to `target`; false when the target takes fewer bytes. */
    virtual bool copyTo(FStreamer* target);
    /** Nothing here. */
    virtual void setObserver(FStreamObserver* /*observer*/, int32_t /*threshold*/) {}

    // IBStream over the raw operations.
    /** 1 when nothing was read (numBytesRead untouched), else 0. */
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override;
    /** 1 when fewer bytes than asked were written (numBytesWritten untouched), else 0. */
    tresult write(const void* buffer, int32_t numBytes, int32_t* numBytesWritten) override;
    /** An unknown mode counts as 0; 1 when the new position is negative. */
    tresult seek(int64_t position, int32_t mode, int64_t* result) override;
    /** 2 for a null argument. */
    tresult tell(int64_t* position) override;
    using CmObject::read;
    using CmObject::write;
    using FStreamer::seek;
    using FStreamer::tell;

    const FFileType& fileType() const { return fileType_; }

protected:
    FStream() = default;
    /** The swap flag goes along; the file type stays its own. */
    FStream(const FStream& other) : CmObject(other), FStreamer(other.swapFlag()), IBStream() {}

    FFileType fileType_;
};

/** Inside a concrete stream: brings the overloads hidden by its own raw operations back. */
#define BRIMVALE_STREAM_OVERLOADS                                                                            \
    using FStream::read;                                                                                     \
    using FStream::write;                                                                                    \
    using FStream::seek;                                                                                     \
    using FStream::tell;

} // namespace Brimvale
