#pragma once
// The shell's audio unit under test: a shell bundle of its own in a temporary folder (one
// sub-component description per equaliser variant), the equaliser's components as the scanner
// lists them, and a render driver that pulls a signal through a unit's render block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "platform/AudioUnit.h"
#include "tests/hostrel/host/ZCPluginInstanceProxyTestSupport.h"
#include "tests/plugins/EqwellInstance.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/TempHome.h"

namespace tonaro::testing {

using platform::AudioBufferList;
using platform::AudioTimeStamp;
using platform::kAudioTimeStampSampleTimeValid;
using platform::OSStatus;

inline uint32_t FourCharCode(const char* code) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

inline platform::AudioComponentDescription EqwellDescription(const char* subType) {
    return {platform::kAudioUnitType_Effect, FourCharCode(subType), platform::fourCharCode("ksQR"), 0, 0};
}

/** The equaliser's variants as the maker's scanner lists them for its library. */
inline int32_t ScanEqwell(const qrQuarviV12_6_0_140::FM::ZCStPath& path,
                          qrQuarviV12_6_0_140::ZCQuarviComponentInfoList& out) {
    std::error_code error;
    if (std::filesystem::weakly_canonical(path.c_str(), error) !=
        std::filesystem::weakly_canonical(TONARO_EQWELL_FRAMEWORK, error))
        return -1012;
    for (const EqwellVariant& variant : EqwellVariants()) {
        auto info = EqwellInfo(variant.subType);
        info.compProcCodeDesc.NumInputs = uint32_t(variant.channels);
        info.compProcCodeDesc.NumOutputs = uint32_t(variant.channels);
        info.compProcCodeDesc.ProcessFunctionName = variant.process;
        out.Add(info);
    }
    return 0;
}

/** A shell bundle whose sub-components name the equaliser; `fields` replace a variant's defaults. */
class ShellBundle {
public:
    using Fields = std::map<std::string, std::string>;

    ShellBundle() {
        for (const EqwellVariant& variant : EqwellVariants()) write(variant.subType, {});
    }
    std::filesystem::path path() const { return home_.path() / "Hostrel-AUv3-AUX.framework"; }
    std::filesystem::path subComps() const { return path() / "TheResources" / "SubComps"; }

    void write(const std::string& subType, const Fields& changes) {
        int channels = 2;
        for (const EqwellVariant& variant : EqwellVariants())
            if (subType == variant.subType) channels = variant.channels;
        Fields fields{{"ThangName", "Eqwell"},
                      {"PluginFile", std::filesystem::relative(TONARO_EQWELL_FRAMEWORK, path()).string()},
                      {"NumInputs", std::to_string(channels)},
                      {"NumOutputs", std::to_string(channels)},
                      {"MaxSampleRate", "96000"}};
        for (const auto& [key, value] : changes) fields[key] = value;
        WriteShellBundle(path(), {{subType, fields}});
    }
    void remove(const std::string& subType) { std::filesystem::remove(subComps() / subType); }

private:
    TempHome home_;
};

/** Units of the test's own shell bundle over the real equaliser. */
class ShellUnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        TONARO_REQUIRE_EQWELL();
        QuarviAudioUnit::SetShellBundlePath(bundle.path());
        QuarviAudioUnit::SetComponentScanner(&ScanEqwell);
    }
    void TearDown() override {
        QuarviAudioUnit::SetShellBundlePath({});
        QuarviAudioUnit::SetComponentScanner(nullptr);
    }
    std::shared_ptr<QuarviAudioUnit> make(const char* subType, OSStatus* error = nullptr) {
        return QuarviAudioUnit::create(EqwellDescription(subType), error);
    }
    /** A unit with render resources for `maxFrames` at the rate. */
    std::shared_ptr<QuarviAudioUnit> running(const char* subType, double rate = 48000, uint32_t maxFrames = 512) {
        auto unit = make(subType);
        if (!unit) return nullptr;
        const uint32_t channels = uint32_t(unit->kernel.m_numOutputs);
        unit->setMaximumFramesToRender(maxFrames);
        unit->setBusFormat(true, 0, rate, channels);
        unit->setBusFormat(false, 0, rate, channels);
        if (!unit->allocateRenderResources()) return nullptr;
        return unit;
    }

    ShellBundle bundle;
};

/** Pulls de-interleaved channels through a unit's render block, in cycles. */
class RenderDriver {
public:
    RenderDriver(platform::AUAudioUnit& unit, uint32_t channels) : render_(unit.renderBlock()), channels_(channels) {
        pull_.context = this;
        pull_.pull = &RenderDriver::Pull;
    }

    /** One cycle of `frames` from `input` at `position`; the output of each channel in `output`. */
    OSStatus cycle(const std::vector<std::vector<float>>& input, std::size_t position, uint32_t frames,
                   std::vector<std::vector<float>>& output, bool inPlace = false, uint32_t* flags = nullptr,
                   int64_t bus = 0, bool withPull = true) {
        input_ = &input;
        position_ = position;
        std::vector<std::vector<float>> buffers(channels_, std::vector<float>(frames));
        auto storage = std::make_unique<unsigned char[]>(AudioBufferList::byteSizeFor(channels_));
        auto* list = reinterpret_cast<AudioBufferList*>(storage.get());
        list->mNumberBuffers = channels_;
        for (uint32_t c = 0; c < channels_; ++c)
            list->mBuffers[c] = {1, frames * uint32_t(sizeof(float)), inPlace ? nullptr : buffers[c].data()};
        AudioTimeStamp stamp;
        stamp.mSampleTime = double(position);
        stamp.mFlags = kAudioTimeStampSampleTimeValid;
        uint32_t localFlags = 0;
        const OSStatus status = render_(flags ? flags : &localFlags, &stamp, frames, bus, list, withPull ? &pull_ : nullptr);
        output.assign(channels_, {});
        for (uint32_t c = 0; c < channels_; ++c) {
            const auto* samples = static_cast<const float*>(list->mBuffers[c].mData);
            if (samples) output[c].assign(samples, samples + frames);
        }
        lastList_ = std::move(storage);
        return status;
    }

    /** The whole signal in cycles of `frames`; the first failing status stops it. */
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, uint32_t frames, OSStatus* status = nullptr) {
        std::vector<std::vector<float>> result(channels_);
        for (std::size_t at = 0; at < input[0].size(); at += frames) {
            const auto count = uint32_t(std::min<std::size_t>(frames, input[0].size() - at));
            std::vector<std::vector<float>> out;
            const OSStatus s = cycle(input, at, count, out);
            if (status) *status = s;
            if (s != 0) break;
            for (uint32_t c = 0; c < channels_; ++c) result[c].insert(result[c].end(), out[c].begin(), out[c].end());
        }
        return result;
    }

    /** The status the pull answers. */
    OSStatus pullStatus = 0;
    /** Runs on the render thread as the unit pulls its input, inside the render call. */
    std::function<void()> duringPull;

private:
    static OSStatus Pull(void* context, uint32_t*, const AudioTimeStamp*, uint32_t frames, int64_t, AudioBufferList* list) {
        auto& self = *static_cast<RenderDriver*>(context);
        if (self.duringPull) self.duringPull();
        if (self.pullStatus != 0) return self.pullStatus;
        for (uint32_t b = 0; b < list->mNumberBuffers; ++b) {
            auto* samples = static_cast<float*>(list->mBuffers[b].mData);
            const auto& channel = (*self.input_)[std::min<std::size_t>(b, self.input_->size() - 1)];
            for (uint32_t f = 0; f < frames; ++f)
                samples[f] = self.position_ + f < channel.size() ? channel[self.position_ + f] : 0.0f;
        }
        return 0;
    }

    platform::AURenderBlock render_;
    platform::AURenderPullInputBlock pull_;
    uint32_t channels_;
    const std::vector<std::vector<float>>* input_ = nullptr;
    std::size_t position_ = 0;
    std::unique_ptr<unsigned char[]> lastList_;
};

} // namespace tonaro::testing
