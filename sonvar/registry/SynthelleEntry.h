#pragma once
// The synth library's entry functions, through which the app creates and drives the synth.
// The library runs on the synth side's build of the plug-in SDK: this header brings that
// build's effect interface to app code, so include it before any other header of the SDK.
//
// Stand-in until the instrument engine is built: the class registry makes in-memory
// instances (SynthelleStandInFx) that keep parameters and state and render silence.

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "brimvale/sdk/host/IAudioFx.h"

namespace Brimvale::Synthelle {

using IAudioFx = Kmx::IAudioFx;

/** The synth's class name in the library's factory and the identifier it is registered under. */
inline constexpr const char* kSynthClassName = "Synthelle";
inline constexpr std::array<uint8_t, 16> kSynthClassId = {0x5E, 0x71, 0x4B, 0x2A, 0x93, 0xC6, 0x4D, 0x0F,
                                                          0xA1, 0x38, 0x7D, 0xE2, 0x56, 0x0B, 0x9C, 0x44};

/** Starts the library: registers its classes (a class already registered under a name
    keeps it). 1. */
int32_t audioFxInit();
/** A new instance of the class of that name; nullptr when no such class is registered. */
IAudioFx* audioFxCreateEffect(const char* className);
/** Runs every registered idle handler. */
void audioFxIdle();
/** Releases an instance made by audioFxCreateEffect(); null is tolerated. */
void audioFxDeleteEffect(IAudioFx* fx);
/** Stops the library: clears the class registry and the idle handlers. 1. */
int32_t audioFxExit();

/** Makes an instance of a registered class; the caller owns it. */
using EffectFactory = std::function<IAudioFx*()>;
/** Registers (or replaces) the class of that name. */
void registerEffectClass(const std::string& className, EffectFactory factory);
/** Adds a handler that audioFxIdle() runs. */
void addIdleHandler(std::function<void()> handler);

} // namespace Brimvale::Synthelle
