#pragma once
// Ids of the synth parameters that code names (the layer module's conversions and edits).

#include <cstdint>

namespace Sonvar::SynthParam {

inline constexpr int32_t kMasterTune = 1;
inline constexpr int32_t kVoiceMode = 5;
inline constexpr int32_t kTriggerMode = 7;
inline constexpr int32_t kPolyphony = 8;
inline constexpr int32_t kOctave = 12;
/** Per oscillator 1..3. */
inline constexpr int32_t kOscOctave[3] = {16, 32, 612};
inline constexpr int32_t kOscType[3] = {19, 35, 615};
inline constexpr int32_t kOscWave[3] = {20, 36, 616};
inline constexpr int32_t kOscLevel1 = 24;
inline constexpr int32_t kSubOscFixedPhase = 47;
inline constexpr int32_t kSubOscShape = 48;
inline constexpr int32_t kNoiseType = 51;
inline constexpr int32_t kFilterType = 64;
inline constexpr int32_t kFilterShape = 65;
inline constexpr int32_t kFilterCutoff = 66;
inline constexpr int32_t kFilterEnvAmount = 69;
/** Amp, filter and third envelope. */
inline constexpr int32_t kEnvAttack[3] = {96, 100, 681};
inline constexpr int32_t kEnvDecay[3] = {97, 101, 683};
inline constexpr int32_t kEnvRelease[3] = {99, 103, 685};
inline constexpr int32_t kEnvSustain[2] = {98, 102};
inline constexpr int32_t kEnvVelocity[3] = {104, 105, 687};
/** The third envelope's levels: 0, 1, sustain, 4. */
inline constexpr int32_t kEnv3Levels[4] = {680, 682, 684, 686};
/** LFO 1..4. */
inline constexpr int32_t kLfoWaveform[4] = {112, 128, 625, 631};
inline constexpr int32_t kLegacyLfoSyncEnable[2] = {116, 132};
inline constexpr int32_t kLegacyLfoSyncMode[2] = {117, 133};
inline constexpr int32_t kModFxType = 256;
inline constexpr int32_t kModFxEnable = 261;
inline constexpr int32_t kResoLfoWaveform[3] = {760, 770, 780};
/** Resonator bands low, mid, high. */
inline constexpr int32_t kResoCtrlSource[3] = {715, 725, 735};
inline constexpr int32_t kArpTempo = 1110;
inline constexpr int32_t kArpUserData = 1130;
inline constexpr int32_t kArpUserName = 1131;
inline constexpr int32_t kArpQuantizeData = 1132;
inline constexpr int32_t kArpCtrlPolarity[3] = {1139, 1140, 1141};
inline constexpr int32_t kEffectOrder = 1150;
/** Matrix row r's first parameter ("Mod<r+1>Source"); five per row, ten ids apart. */
inline constexpr int32_t kModSource1 = 810;
inline constexpr int32_t kModRowStride = 10;

} // namespace Sonvar::SynthParam
