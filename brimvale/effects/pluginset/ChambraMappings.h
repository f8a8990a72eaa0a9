#pragma once
// The reverb's process-wide value mappings, shared by its algorithm, controller and processor.

#include "brimvale/effects/pluginset/FFXMappingExpon.h"
#include "brimvale/effects/pluginset/FFXMappingLinear.h"
#include "brimvale/effects/pluginset/FFXMappingPower.h"

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

/** One mapping per physical quantity of the reverb's parameters. */
struct ChambraMappings {
    FFXMappingExpon decay{100.0f, 20000.0f};         // time, ms
    FFXMappingExpon size{12.0f, 192.0f};             // ms
    FFXMappingLinear density{1.0f, 64.0f};           // efficiency
    FFXMappingExpon loShelfFreq{25.0f, 6000.0f};     // Hz
    FFXMappingExpon hiShelfFreq{250.0f, 22000.0f};   // Hz
    FFXMappingLinear shelfGain{-18.0f, 6.0f};        // dB
    FFXMappingExpon lowFreq{25.0f, 1000.0f};         // damping, Hz
    FFXMappingExpon highFreq{500.0f, 22000.0f};      // damping, Hz
    FFXMappingExpon decayRatio{0.1f, 4.0f};          // low and high amount
    FFXMappingPower preDelay{0.0f, 22.36068f, 2.0f}; // ms
    FFXMappingPower amount{0.0f, 1.0f, 2.0f};        // envelope amount
    FFXMappingLinear attack{10.0f, 1500.0f};         // ms
    FFXMappingLinear release{10.0f, 1500.0f};        // ms
    FFXMappingLinear variation{3966889.0f, 8334647.0f}; // network seed
    FFXMappingExpon diffusion{10.0f, 20000.0f};      // Hz

    /** The process's mappings, made on first use. */
    static const ChambraMappings& shared() {
        static const ChambraMappings mappings;
        return mappings;
    }
};

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
