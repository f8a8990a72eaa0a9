// Settings of every test program's process, made before main, so that they hold for a test run
// by hand as for one run by ctest, and for the programs the tests start.

#include <cstdlib>

namespace {

/** The GL driver keeps no shader cache on disk: its writer thread, started with the first
    context, is ended only by the driver's own exit handler, and on a loaded machine it was
    still on its way out when the leak checker's tracer stopped the threads, which crashed the
    tracer. (Nor does a test write into the user's cache folder.) */
struct NoDiskShaderCache {
    NoDiskShaderCache() { setenv("MESA_SHADER_CACHE_DISABLE", "true", 0); }
} gNoDiskShaderCache;

} // namespace
