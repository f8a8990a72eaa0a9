#pragma once

#include <cstdint>

#include "brimvale/sdk/host/IAudioFx.h"

// The app build's entry: the factory build is reached through the synth's plug-in factory.
#if defined(BRIMVALE_SIDE_APP)

namespace Brimvale::inline BRIMVALE_SIDE {

/** The loop-mashing effect as the app drives it: the in-process effect operations plus the grid
    size, the four effect-group triggers and a version text. Booleans are passed and answered as
    1 and 0. */
class IBLFX : public Kmx::IAudioFx {
public:
    /** 0-3 select "1/16", "1/8", "1/4", "1/2"; 1 when a change was queued. */
    virtual int32_t setGridSize(int32_t index) = 0;
    /** Index 0 switches the group off; 1-7 select an entry (`on` false: back to "None"). */
    virtual int32_t triggerEffectGroup1(int32_t index, int32_t on) = 0;
    virtual int32_t triggerEffectGroup2(int32_t index, int32_t on) = 0;
    /** Index 1-3. */
    virtual int32_t triggerEffectGroup3(int32_t index, int32_t on) = 0;
    /** Index 1 "Staccato", 2 "Mute". */
    virtual int32_t triggerEffectGroup4(int32_t index, int32_t on) = 0;
    virtual const char* versionString() = 0;
};

/** Makes an inactive effect; its first call initialises the module. Null on failure. */
IBLFX* createBlFxAudioEffect();

} // namespace Brimvale::inline BRIMVALE_SIDE

#endif // BRIMVALE_SIDE_APP
