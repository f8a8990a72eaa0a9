// Preset files ("tqpreset"): the header query and the load into an instrument.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/File/PresetFileIO.h"
#include "Model/Instr/Instrument.h"
#include "platform/NamedException.h"
#include "tests/fuzz/FuzzSupport.h"

// Writes the input to one file and reads it three ways: the plug-in header, a load into a synth
// instrument and a load into a default reverb. Each read has its own try block, so a
// NamedException from one does not keep the next from running. An exception of another type is not
// caught here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    const auto path = fuzz::writeInput(data, size, "Fuzz.tqpreset");
    try {
        uint32_t id = 0;
        uint8_t type = 0;
        std::string name;
        PresetFileIO::readPluginId(id, type, name, path);
    } catch (const platform::NamedException&) {
    }
    try {
        Instrument instr(Instrument::kSynth);
        PresetFileIO::loadPlugin(&instr, PresetFileIO::kInstrument, path);
    } catch (const platform::NamedException&) {
    }
    try {
        const auto reverb = EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>();
        PresetFileIO::loadPlugin(reverb.get(), PresetFileIO::kEffect, path);
    } catch (const platform::NamedException&) {
    }
    return 0;
}
