#pragma once
// The reading side of the XML form of an attribute tree.

#include <cstdint>

#include "brimvale/base/FAttributeArchiveBase.h"

namespace Brimvale {

class FAttributes;
class FStream;

/** Reads a tree through an FXmlArchiveParser. This system carries no XML tokenizer, so readText
    answers false and leaves the target unchanged. The archive takes no reference to the stream. */
class FXmlArchive final : public FAttributeArchiveBase {
public:
    /** `mode` is kept and not used. */
    FXmlArchive(FStream* stream, int32_t mode) : stream_(stream), mode_(mode) {}
    /** Empties the pool of spare buffers that buffered streams draw from. */
    ~FXmlArchive() override;

    /** True when the document element `documentName` was read; references are then bound. */
    bool readText(const char* documentName, FAttributes& target);
    int32_t mode() const { return mode_; }

private:
    FStream* stream_;
    int32_t mode_;
};

} // namespace Brimvale
