#include "platform/FfmpegLibrary.h"

namespace platform {

namespace {

#define TONARO_SONAME(library, major) "lib" library ".so." AV_STRINGIFY(major)

const FfmpegFunctions* load() {
    // The versions the program was compiled against: another major version has another
    // binary interface.
    static const SharedLibraries libraries{TONARO_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                           TONARO_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
                                           TONARO_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                           TONARO_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR)};
    static FfmpegFunctions functions;
    if (!libraries.loaded() || !functions.findIn(libraries)) return nullptr;
    functions.av_log_set_level(AV_LOG_ERROR); // errors only; the callers get statuses
    return &functions;
}

#undef TONARO_SONAME

} // namespace

const FfmpegFunctions* ffmpegFunctions() {
    static const FfmpegFunctions* const loaded = load();
    return loaded;
}

} // namespace platform
