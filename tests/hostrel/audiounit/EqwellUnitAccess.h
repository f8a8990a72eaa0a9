#pragma once
// A shell unit's equaliser reached from the test's side: its algorithm, and parameter states
// set and read as the plug-in itself changes them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace tonaro::testing {

inline qrQuarviV12_6_0_140::cALGORITHM& Algorithm(QuarviAudioUnit& unit) {
    return *unit.kernel.m_pluginProxy.GetPluginInstance()->m_algorithm;
}

/** The parameter at a real-world value, through the plug-in's own parameter path. */
inline void SetState(QuarviAudioUnit& unit, unsigned long index, double realWorld) {
    qrQuarviV12_6_0_140::ZCPluginInstanceProxy& proxy = unit.kernel.m_pluginProxy;
    qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
    const int state = int(std::lround(Algorithm(unit).RealWorldToState(index, realWorld)));
    ASSERT_EQ(proxy.UpdatePar(unsigned(index), state, &chain), 0);
    if (chain) {
        unit.kernel.m_processMemory.ExecuteAndSwitchCoefs(chain);
        unit.kernel.m_processMemory.DisposeBufferChain(chain);
    }
}

inline double ParamState(QuarviAudioUnit& unit, unsigned long index) {
    double state = 0;
    unit.kernel.m_pluginProxy.GetParamState(int(index), &state);
    return state;
}

inline std::vector<double> States(QuarviAudioUnit& unit) {
    std::vector<double> states;
    for (unsigned long i = 0; i < Algorithm(unit).GetNumParams(); ++i) states.push_back(ParamState(unit, i));
    return states;
}

} // namespace tonaro::testing
