#pragma once
// Replacing a preset file safely: the new content goes to a temporary file in the same folder,
// is flushed to disk and then renamed over the old file, so a failed write keeps the old one.
#include <cstddef>
#include <string_view>

namespace qrQuarviV12_6_0_140 {
namespace FM {
class ZCStPath;
}
namespace Preset {

/** Writes `content` as the file (mode 0644, missing folders made); 0 or the file layer's code,
    the old file untouched on failure. */
int WritePresetFileReplacing(const FM::ZCStPath& path, std::string_view content);
/** For tests: the next writes fail after `bytes` bytes (npos: never). */
void SetPresetFileWriteLimitForTesting(std::size_t bytes);

} // namespace Preset
} // namespace qrQuarviV12_6_0_140
