#pragma once
// The engine's static parameter tables, all built in one place before the first synth.

#include <cstdint>
#include <span>

namespace Sonvar {

struct ParameterTable;

/** What a table describes. */
enum class ModuleKind : int32_t {
    kModule,         // a module of the document tree: instance, bus, layer, slot, zone
    kVoiceComponent, // a component group of the synth zone
    kLayerComponent, // a component group of the layer (and the slot)
    kMatrixRow,      // a component group of a modulation-matrix row
    kMidiModule,     // a MIDI module and its groups
    kEffectModule,   // an effect module
};

/** One engine parameter table with its row count. */
struct ModuleTableEntry {
    const char* name;
    ModuleKind kind;
    int32_t rows;
    const ParameterTable& (*table)();
};

/** Every engine parameter table of this build, each once; a new table joins the list in
    StartupTables.cpp. */
std::span<const ModuleTableEntry> moduleTableList();

/** Builds the shared parameter types and every table of the list (each once per process; later
    calls find them built). The module's start calls it. */
void buildStartupTables();

} // namespace Sonvar
