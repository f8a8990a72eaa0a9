#pragma once
// The plug-in SDK and its effect set exist twice in one process: the app-side build (the app's
// own effects, made through the app's effect entry) and the synth-side build (the synth library
// and the effects registered with its factory). Both builds come from the same sources:
//
// - CMake compiles brimvale/sdk and brimvale/effects twice, into brimvale_app (with
//   BRIMVALE_SIDE_APP defined) and brimvale_synth (with BRIMVALE_SIDE_SYNTH). The definition is
//   public, so a target that uses a build's classes compiles in that build; a target that needs
//   both links one of them privately.
// - Every class with code lives in the build's inline namespace: write
//   `namespace Brimvale::Kmx::inline BRIMVALE_SIDE { ... }` (and the same for the effect-set and
//   DSP namespaces). Code names the classes as usual (Brimvale::Kmx::AudioHost); the two builds'
//   symbols differ, so both link into one program without clashing.
// - Where the builds behave differently, code asks `kAppSide` with `if constexpr`; there are no
//   copies of a class per build. Sample precision of the DSP is chosen the same way.
// - Interfaces, their ids and the plain records (I*.h, KmxTypes.h) are shared by both builds and
//   by the base library: they sit in the namespace itself and hold no out-of-line code.

#if defined(BRIMVALE_SIDE_APP) == defined(BRIMVALE_SIDE_SYNTH)
#error "brimvale/sdk classes are built for one side: define BRIMVALE_SIDE_APP or BRIMVALE_SIDE_SYNTH"
#endif

#if defined(BRIMVALE_SIDE_APP)
#define BRIMVALE_SIDE AppSide
#else
#define BRIMVALE_SIDE SynthSide
#endif

#include "brimvale/base/FObject.h"

/** As BRIMVALE_CLASS, for classes whose class name is not their C++ name ("Kmx::Bus"). */
#define BRIMVALE_NAMED_CLASS(NameText, BaseClass)                                                            \
public:                                                                                                      \
    const char* className() const override {                                                                 \
        return NameText;                                                                                     \
    }                                                                                                        \
    bool isTypeOf(const char* name, bool askBase = true) const override {                                    \
        return ::Brimvale::FObject::isSameName(name, NameText) || (askBase && BaseClass::isTypeOf(name, true)); \
    }

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** Whether this is the app-side build (else the synth-side build). */
#if defined(BRIMVALE_SIDE_APP)
inline constexpr bool kAppSide = true;
#else
inline constexpr bool kAppSide = false;
#endif

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
