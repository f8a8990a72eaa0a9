/*
 * Keeps one constant table that ties each effect class to its type id, project code, display name
 * and factory, and answers lookups by scanning it from the front until a row matches. Lookups hand
 * out pointers into the table, so callers neither own nor free them, and they stay usable while
 * the program runs. Making an effect goes from the stored code to its row and then through that
 * row's factory. Nothing changes the table after it is built, so reading it takes no lock.
 */
#include "Model/Effects/EffectCatalogue.h"

#include <array>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Model/Effects/SNPhaseInverter.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Effects/SNFilter.h"

namespace tonaro {

namespace {

// Each instance of this template has the same signature whatever T is, so one plain function
// pointer type in Entry can hold them all. T needs a default constructor and must derive from
// SNEffectTemplate.
template <typename T> std::shared_ptr<SNEffectTemplate> make() {
    return std::make_shared<T>();
}

// #Class turns the class token into its text, so className is the spelling used in the row.
// Renaming a class therefore also changes the string that entryForClassName() matches.
#define TONARO_EFFECT(Class, id, code, name) EffectCatalogue::Entry{typeid(Class), #Class, id, code, name, &make<Class>}

// Project codes differ from row to row, so a code has at most one match here. Type ids do not: the
// two hosted rows share 0, so a type id alone cannot pick a row.
const std::array kEntries = {
    TONARO_EFFECT(SNDravikHallReverb, 1, 1, "Reverb"),
    TONARO_EFFECT(SNDelay, 2, 2, "Delay"),
    TONARO_EFFECT(SNDravikShelfEQ, 3, 3, "ShelfEQ"),
    TONARO_EFFECT(SNDravikChorus, 4, 4, "Chorus"),
    TONARO_EFFECT(SNFilter, 5, 5, "Filter"),
    TONARO_EFFECT(SNDravikCompressor, 6, 6, "Compressor"),
    TONARO_EFFECT(SNDravikOverdrive, 7, 7, "Overdrive"),
    TONARO_EFFECT(SNDravikAmpSim, 8, 8, "Amp Sim"),
    TONARO_EFFECT(SNDravikPhaser, 9, 9, "Phaser"),
    TONARO_EFFECT(SNDravikFlanger, 10, 10, "Flanger"),
    TONARO_EFFECT(SNBrimvaleVeritone, 11, 11, "Veritone"),
    TONARO_EFFECT(SNBrimvaleBrickwall, 12, 12, "Brickwall"),
    TONARO_EFFECT(SNEffectIAA, 0, EffectCatalogue::kInterAppCode, "Inter-App Audio"),
    TONARO_EFFECT(SNPhaseInverter, 14, 14, "PhaseInverter"),
    TONARO_EFFECT(SNDravikGate, 15, 15, "Noise Gate"),
    TONARO_EFFECT(SNDravikTapeDelay, 16, 16, "Tape Delay"),
    TONARO_EFFECT(SNDravikStereoDelay, 17, 17, "Stereo Delay"),
    TONARO_EFFECT(SNDravikLongDelay, 18, 18, "Long Delay"),
    TONARO_EFFECT(SNDravikStereoWidth, 19, 19, "Stereo Width"),
    TONARO_EFFECT(SNDravikNonLinearReverb, 20, 20, "Non-Linear Reverb"),
    TONARO_EFFECT(SNDravikEarlyReflections, 21, 21, "Early Reflections"),
    TONARO_EFFECT(SNDravikPanTremolo, 22, 22, "Pan & Tremolo"),
    TONARO_EFFECT(SNDravikRotarySpeaker, 23, 23, "Rotary Speaker"),
    TONARO_EFFECT(SNDravikBitReduction, 24, 24, "Bit Reduction"),
    TONARO_EFFECT(SNDravikTalkBox, 25, 25, "TalkBox"),
    TONARO_EFFECT(SNDravikWahPedal, 26, 26, "Wah Pedal"),
    TONARO_EFFECT(SNDravikEnhancer, 27, 27, "Enhancer"),
    TONARO_EFFECT(SNEffectAU, 0, EffectCatalogue::kAudioUnitCode, "Audio Unit"),
    TONARO_EFFECT(SNBrimvaleBeatloom, 29, 29, "WhirlFX"),
    TONARO_EFFECT(SNBrimvaleChannelStrip, 30, 30, "Channel Strip"),
    TONARO_EFFECT(SNBrimvaleChambraSE, 31, 31, "Chambra SE"),
    TONARO_EFFECT(SNDravikLimiter, 32, 0, "Limiter"),
};

#undef TONARO_EFFECT

} // namespace

std::span<const EffectCatalogue::Entry> EffectCatalogue::entries() {
    return kEntries;
}

// Compares type_info objects by value, not by address. A class derived from a listed one is a
// different type and gives nullptr.
const EffectCatalogue::Entry* EffectCatalogue::entryOf(const std::type_info& type) {
    for (const Entry& e : kEntries)
        if (e.type == type) return &e;
    return nullptr;
}

// typeid on a reference to a polymorphic object yields its dynamic type, so an effect held through
// the base still finds the row of its real class.
const EffectCatalogue::Entry* EffectCatalogue::entryOf(const SNEffectTemplate& effect) {
    return entryOf(typeid(effect));
}

// Compares the text, with case, against the unqualified class name.
const EffectCatalogue::Entry* EffectCatalogue::entryForClassName(const std::string& className) {
    for (const Entry& e : kEntries)
        if (className == e.className) return &e;
    return nullptr;
}

const EffectCatalogue::Entry* EffectCatalogue::entryForProjectCode(uint16_t code) {
    for (const Entry& e : kEntries)
        if (e.projectCode == code) return &e;
    return nullptr;
}

// Code 17, for instance, finds the Stereo Delay row and returns a new SNDravikStereoDelay; code 40
// matches no row and returns nullptr, so callers must test the result.
std::shared_ptr<SNEffectTemplate> EffectCatalogue::makeForProjectCode(uint16_t code) {
    const Entry* e = entryForProjectCode(code);
    return e ? e->make() : nullptr;
}

} // namespace tonaro
