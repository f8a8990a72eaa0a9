/*
 * Writes a small bundle folder to disk and drives an audio unit's render block one cycle at a
 * time. The constructor fills one block of input, and render() aims the buffer list at the output
 * and calls the block. When the unit pulls, Pull copies that same input into the list it is
 * handed, so only the time stamp changes from cycle to cycle.
 */
#pragma once
// Render cycles of a shell unit without allocating: preallocated buffers, a pull block that hands
// the unit a held signal, and the writer of a shell bundle's sub-component descriptions.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioUnit.h"

namespace tonaro::testing {

/** A shell bundle folder with its Info.plist and, per sub-type, a description of the fields. */
inline void WriteShellBundle(const std::filesystem::path& bundle,
                             const std::map<std::string, std::map<std::string, std::string>>& subComponents) {
    const std::filesystem::path folder = bundle / "TheResources" / "SubComps";
    // An ofstream creates no folders, so this comes first; it also makes the bundle folder that
    // Info.plist goes into.
    std::filesystem::create_directories(folder);
    std::ofstream(bundle / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
           "<string>com.tonaro.Hostrel-AUv3-AUX</string></dict></plist>\n";
    for (const auto& [subType, fields] : subComponents) {
        std::ofstream file(folder / subType);
        file << "<SubComponent>";
        for (const auto& [key, value] : fields)
            if (!value.empty()) file << "<" << key << ">" << value << "</" << key << ">";
        file << "</SubComponent>\n";
    }
}

/** One unit's cycles of `frames` de-interleaved channels; the input is a sine at 1 kHz. */
class UnitCycle {
public:
    UnitCycle(platform::AUAudioUnit& unit, uint32_t channels, uint32_t frames, double rate)
        : render_(unit.renderBlock()), channels_(channels), frames_(frames),
          input_(std::size_t(channels) * frames), output_(std::size_t(channels) * frames),
          storage_(std::make_unique<unsigned char[]>(platform::AudioBufferList::byteSizeFor(channels))) {
        // Channel c starts at sample c * frames. The block repeats without a jump only if it holds
        // whole periods: at 48000 Hz a period is 48 frames, so 480 frames join smoothly and 512 do
        // not.
        for (uint32_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < channels; ++c)
                input_[std::size_t(c) * frames + f] = float(0.25 * std::sin(2 * M_PI * 1000.0 * f / rate));
        list_ = reinterpret_cast<platform::AudioBufferList*>(storage_.get());
        // The unit calls back through this address, so the object must not be moved or copied
        // while it is in use.
        pull_.context = this;
        pull_.pull = &UnitCycle::Pull;
    }

    platform::OSStatus render() {
        // Filled in again each cycle, so nothing the unit changed in the list carries over. With
        // 512 frames a buffer is 2048 bytes.
        list_->mNumberBuffers = channels_;
        for (uint32_t c = 0; c < channels_; ++c)
            list_->mBuffers[c] = {1, frames_ * uint32_t(sizeof(float)), output_.data() + std::size_t(c) * frames_};
        uint32_t flags = 0;
        const platform::OSStatus status = render_(&flags, &stamp_, frames_, 0, list_, &pull_);
        stamp_.mSampleTime += frames_;
        return status;
    }
    const std::vector<float>& output() const { return output_; }

private:
    static platform::OSStatus Pull(void* context, uint32_t*, const platform::AudioTimeStamp*, uint32_t frames, int64_t,
                                   platform::AudioBufferList* list) {
        auto& self = *static_cast<UnitCycle*>(context);
        // The smaller channel count wins. `frames` must not exceed frames_, or the copy would run
        // into the next channel.
        for (uint32_t b = 0; b < list->mNumberBuffers && b < self.channels_; ++b)
            std::copy_n(self.input_.data() + std::size_t(b) * self.frames_, frames, static_cast<float*>(list->mBuffers[b].mData));
        return 0;
    }

    platform::AURenderBlock render_;
    platform::AURenderPullInputBlock pull_;
    uint32_t channels_;
    uint32_t frames_;
    std::vector<float> input_;
    std::vector<float> output_;
    // Owns the bytes list_ points into, sized for the channel count.
    std::unique_ptr<unsigned char[]> storage_;
    platform::AudioBufferList* list_ = nullptr;
    platform::AudioTimeStamp stamp_;
};

} // namespace tonaro::testing
