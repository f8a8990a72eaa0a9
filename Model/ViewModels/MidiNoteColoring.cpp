#include "Model/ViewModels/MidiNoteColoring.h"

namespace tonaro {

MidiNoteColoring& MidiNoteColoring::sharedInstance() {
    static MidiNoteColoring instance;
    return instance;
}

} // namespace tonaro
