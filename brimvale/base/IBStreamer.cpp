#include "brimvale/base/IBStreamer.h"

#include "brimvale/base/IBStream.h"

namespace Brimvale {

int32_t IBStreamer::readRaw(void* buffer, int32_t size) {
    int32_t read = 0;
    if (stream_ != nullptr) stream_->read(buffer, size, &read);
    return read;
}

int32_t IBStreamer::writeRaw(const void* buffer, int32_t size) {
    int32_t written = 0;
    if (stream_ != nullptr) stream_->write(buffer, size, &written);
    return written;
}

int64_t IBStreamer::seek(int64_t position, int32_t mode) {
    int64_t result = -1;
    if (stream_ != nullptr) stream_->seek(position, mode, &result);
    return result;
}

int64_t IBStreamer::tell() {
    int64_t position = 0;
    if (stream_ != nullptr) stream_->tell(&position);
    return position;
}

} // namespace Brimvale
