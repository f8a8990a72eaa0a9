#pragma once
// The synth library's entry functions, through which the app creates and drives the synth.
// The library runs on the synth side's build of the plug-in SDK: this header brings that
// build's effect interface to app code, so include it before any other header of the SDK.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <array>
#include <cstdint>

#include "brimvale/sdk/host/IAudioFx.h"

namespace Brimvale::Synthelle {

using IAudioFx = Kmx::IAudioFx;

/** The synth's class name in the library's factory and its class id, as bytes. */
inline constexpr const char* kSynthClassName = "Synthelle";
inline constexpr std::array<uint8_t, 16> kSynthClassId = {0xCC, 0x36, 0x95, 0xD8, 0x8F, 0xE7, 0x48, 0x81,
                                                          0xB4, 0x6E, 0x6C, 0xCF, 0xFB, 0x29, 0x1C, 0xFF};

// All five on one thread at a time (debug-checked).

/** Starts the module: the platform and host singletons, the module context, then the start-up
    procedures up to priority 100 (each runs once per process). False only when one failed. */
bool audioFxInit();
/** Ends the module: the exit procedures (only when init ran), the module context, the
    singletons and the engine's shared parameter sets. True. */
bool audioFxExit();
/** An effect that loaded the factory class of exactly that name; one of another name holds
    nothing (0 parameters, renders nothing). Never null. */
IAudioFx* audioFxCreateEffect(const char* className);
/** Destroys an effect made by audioFxCreateEffect(); null is tolerated. */
void audioFxDeleteEffect(IAudioFx* fx);
/** Runs every idle handler of the platform, first to last; nothing outside init and exit. */
void audioFxIdle();

/** Any thread, the audio thread too (not one of the five above). The effect's next block starts
    its random sources (noise, random phases, sample and hold) from states made from `seed`, so
    that what follows renders the same after every restart with that seed. Nothing for an effect
    that holds no synth; null is tolerated. */
void audioFxRestartRandom(IAudioFx* fx, uint32_t seed);
/** Any thread (not one of the five above). The versions the audio threads have given up so far
    (a replaced processor tree among them), which an idle frees: while the count stands still,
    an idle that ran after the reading before has nothing more of theirs to free. */
uint64_t audioFxRetiredVersions();

} // namespace Brimvale::Synthelle
