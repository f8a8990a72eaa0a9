/*
 * Builds a record whose saved state comes either from a live node or from the caller's bytes.
 */
#include "Model/Project/AudioUnitToLoad.h"

#include "Sonnery/Input/SNAudioUnitExtNode.h"

namespace tonaro {

AudioUnitToLoad::AudioUnitToLoad(Target target, uint32_t blueprintId, const uint8_t* bytes, std::size_t size,
                                 std::string name)
    : target_(std::move(target)), blueprintId_(blueprintId), name_(std::move(name)) {
    // Tests target_, as the parameter has already been moved from.
    if (auto* node = std::get_if<std::shared_ptr<SNAudioUnitExtNode>>(&target_); node && *node)
        state_ = (*node)->saveState(true);
    else if (bytes && size)
        state_.assign(bytes, bytes + size);
}

} // namespace tonaro
