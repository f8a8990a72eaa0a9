// Minimal forms of project operations that the import needs until the project model is built.

#include "Model/File/MidiFileIO.h"
#include "Model/Project/Project.h"

namespace tonaro {

MidiFileIO& Project::midiFileIO() {
    static MidiFileIO io(song()); // the one project's song
    return io;
}

} // namespace tonaro
