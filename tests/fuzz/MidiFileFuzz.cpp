// Standard MIDI files as the import reads them.
#include <cstddef>
#include <cstdint>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/File/MidiFileIO.h"
#include "Model/Project/Song.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    const fuzz::SettledInput settled; // ends last
    static Automator* automator = (fuzz::home(), new Automator()); // lives for the process
    static Song* song = new Song(*automator);
    const auto path = fuzz::writeInput(data, size, "Fuzz.mid");
    MidiFileIO(*song).loadMidiFile(path);
    song->clear();
    fuzz::dropPlayerSources();
    AudioController::sharedInstance().clearBuses();
    return 0;
}
