#pragma once
// The engine's static parameter tables, all built in one place before the first synth.

namespace Sonvar {

/** Builds the shared parameter types and every parameter table of this build (each once per
    process; later calls find them built). The module's start calls it; a new table joins the
    list in StartupTables.cpp. */
void buildStartupTables();

} // namespace Sonvar
