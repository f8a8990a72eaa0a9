// The text form of instruments ("ini"), loaded with the WAV files it names.
#include <cstddef>
#include <cstdint>

#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    const auto path = fuzz::writeInput(data, size, fuzz::home() / "Documents" / "Instruments", "Fuzz.ini");
    InstrFileIO io;
    if (const auto instr = io.loadInstrFromFile(path.string()))
        for (const auto& sample : instr->getSamples())
            if (const auto& sound = sample->sound()) fuzz::loadAndUnload(*sound);
    return 0;
}
