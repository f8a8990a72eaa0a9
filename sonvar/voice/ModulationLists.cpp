/*
 * Supplies the fixed menus from which a modulation row picks its sources and destination, along
 * with the polarity rule for sources and the factory for envelope-points values. A menu entry's
 * position is its index: the same numbers appear in ModulationSourceIndex and
 * ModulationDestinationIndex, and the matrix code switches on them. Inserting, removing or moving
 * a string therefore changes what later indices mean, so strings, enums, patches and hard-coded
 * indices have to change together. The two make functions allocate a new type on each call and
 * keep no pointer to it.
 */
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

// ModulationSource::prepare uses the answer to decide whether an input must be rescaled before
// shaping. With range 1 and offset 0, a bipolar input is halved and shifted so that -1 becomes 0
// and +1 becomes 1, while a unipolar input is used as it is. A new 0..1 source left out of this
// switch would arrive as 0.5..1.
bool isUnipolarSource(int32_t source) {
    switch (source) {
    case kSourceAmpEnvelope: case kSourceFilterEnvelope: case kSourceGlide: case kSourceVelocity:
    case kSourceVelocitySquared: case kSourceVelocityNormalized: case kSourceNoteOffVelocity: case kSourceModWheel:
    case kSourceAftertouch: case kSourceMidiController: case kSourceNoteExpression: case kSourceOutput:
        return true;
    // Pitch and user envelopes land here, unlike the amp and filter envelopes. For
    // kSourceModulationModule the answer is provisional: prepare replaces it with the polarity
    // given when the module was connected.
    default:
        return false;
    }
}

// One macro holds the 41 entries common to both source menus, so the two cannot drift apart.
// Counting from 0, Bus 1 falls on 23 and Bus 16 on 38, as kSourceBus1 and kSourceBus16 require.
// The trailing comma lets another string follow directly and is equally valid before a closing
// brace.
#define SONVAR_MODULATION_SOURCES \
    u"-", u"~LFO 1", u"LFO 2", u"Amp Envelope", \
    u"Filter Envelope", u"Pitch Envelope", u"User Envelope", u"Step Modulator", \
    u"Glide", u"Key Follow", u"Note-on Velocity", u"Note-on Vel Squared", \
    u"Note-on Vel Normalized", u"Note-off Velocity", u"Pitch Bend", u"Modulation Wheel", \
    u"Aftertouch", u"MIDI Controller", u"Quick Control", u"Modulation Module", \
    u"Note Expression", u"Noise", u"Output", u"Bus\\Bus 1", \
    u"Bus\\Bus 2", u"Bus\\Bus 3", u"Bus\\Bus 4", u"Bus\\Bus 5", \
    u"Bus\\Bus 6", u"Bus\\Bus 7", u"Bus\\Bus 8", u"Bus\\Bus 9", \
    u"Bus\\Bus 10", u"Bus\\Bus 11", u"Bus\\Bus 12", u"Bus\\Bus 13", \
    u"Bus\\Bus 14", u"Bus\\Bus 15", u"Bus\\Bus 16", u"X-LFO X", \
    u"X-LFO Y",

// Indices 0 to 40 mean the same in both variants. The entry counts differ, though, so a normalized
// value has to be converted with the type it belongs to; ModulationSource::setParameter picks that
// type by isSecond.
ParameterTypePatchedMenuStringList* makeModulationSourceType(bool second) {
    // Patches address entries by position: 39 and 40 are X-LFO X and X-LFO Y. Adding a source
    // ahead of them means renumbering both.
    const std::initializer_list<ParameterTypePatchedMenuStringList::Patch> patches = {
        {39, u"reserved", u""}, {40, u"reserved", u""}};
    // The extra entry must come last to get index 41, kSourceSampleAndHold. It captures the value
    // of the row's first source, so only a second source has something to hold.
    if (second)
        return new ParameterTypePatchedMenuStringList(0, {SONVAR_MODULATION_SOURCES u"~Sample & Hold"}, patches);
    return new ParameterTypePatchedMenuStringList(0, {SONVAR_MODULATION_SOURCES}, patches);
}

#undef SONVAR_MODULATION_SOURCES

// The strings stand three to a row, so an index is three times the row plus the column, both
// counted from 0. Bus 1 is in row 24, column 2, which gives 74, the value of kDestinationBus1. The
// matrix code relies on such positions in isPitchDestination and sourceFedBy.
ParameterTypePatchedMenuStringList* makeModulationDestinationType() {
    // The second list refers to the first by index: 100 and 113 are Position X of wavetables 1 and
    // 2, 101 and 114 the matching Position Y, and 90 and 91 the two X-LFO rates.
    return new ParameterTypePatchedMenuStringList(
        0,
        {
            u"-", u"~Pitch", u"Cutoff",
            u"Resonance", u"Distortion", u"Morph X",
            u"Morph Y", u"Cutoff Offset", u"Resonance Offset",
            u"Level", u"Volume 1", u"Volume 2",
            u"Pan", u"Sample\\Sample Start", u"Sample\\Speed Factor",
            u"Sample\\Formant Shift", u"Grain\\Grain Position", u"Grain\\Grain Direction",
            u"Grain\\Grain Duration", u"Grain\\Grain Length", u"Grain\\Grain Pitch",
            u"Grain\\Grain Formant", u"Grain\\Grain Level", u"Synth\\Osc 1 Pitch",
            u"Synth\\Osc 1 Level", u"Synth\\Osc 1 Waveform", u"Synth\\Osc 1 Multi Detune",
            u"Synth\\Osc 1 Multi Pan", u"Synth\\Osc 1 Multi Voices", u"Synth\\Osc 2 Pitch",
            u"Synth\\Osc 2 Level", u"Synth\\Osc 2 Waveform", u"Synth\\Osc 2 Multi Detune",
            u"Synth\\Osc 2 Multi Pan", u"Synth\\Osc 2 Multi Voices", u"Synth\\Osc 3 Pitch",
            u"Synth\\Osc 3 Level", u"Synth\\Osc 3 Waveform", u"Synth\\Osc 3 Multi Detune",
            u"Synth\\Osc 3 Multi Pan", u"Synth\\Osc 3 Multi Voices", u"Synth\\Sub Osc Level",
            u"Synth\\Ring Mod Level", u"Synth\\Noise Level", u"Reserved 1",
            u"Reserved 2", u"LFO\\LFO 1 Frequency", u"LFO\\LFO 1 Shape",
            u"LFO\\LFO 2 Frequency", u"LFO\\LFO 2 Shape", u"Envelope\\Amp Env Attack Time",
            u"Envelope\\Amp Env Decay Time", u"Envelope\\Amp Env Sustain Level", u"Envelope\\Amp Env Release Time",
            u"Envelope\\Filter Env Attack Time", u"Envelope\\Filter Env Decay Time", u"Envelope\\Filter Env Sustain Level",
            u"Envelope\\Filter Env Release Time", u"Envelope\\Pitch Env Start Level", u"Envelope\\Pitch Env Attack Time",
            u"Envelope\\Pitch Env Attack Level", u"Envelope\\Pitch Env Decay Time", u"Envelope\\Pitch Env Sustain Level",
            u"Envelope\\Pitch Env Release Time", u"Envelope\\Pitch Env Release Level", u"Envelope\\User Env Start Level",
            u"Envelope\\User Env Attack Time", u"Envelope\\User Env Attack Level", u"Envelope\\User Env Decay Time",
            u"Envelope\\User Env Sustain Level", u"Envelope\\User Env Release Time", u"Envelope\\User Env Release Level",
            u"LFO\\Step Mod Frequency", u"LFO\\Step Mod Slope", u"Bus\\Bus 1",
            u"Bus\\Bus 2", u"Bus\\Bus 3", u"Bus\\Bus 4",
            u"Bus\\Bus 5", u"Bus\\Bus 6", u"Bus\\Bus 7",
            u"Bus\\Bus 8", u"Bus\\Bus 9", u"Bus\\Bus 10",
            u"Bus\\Bus 11", u"Bus\\Bus 12", u"Bus\\Bus 13",
            u"Bus\\Bus 14", u"Bus\\Bus 15", u"Bus\\Bus 16",
            u"LFO\\X-LFO Rate X", u"LFO\\X-LFO Rate Y", u"Synth\\Audio Input",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Pitch", u"Wavetable\\Wavetable 1\\Wavetable 1 Level", u"Wavetable\\Wavetable 1\\Wavetable 1 Pan",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Multi Detune", u"Wavetable\\Wavetable 1\\Wavetable 1 Multi Pan", u"Wavetable\\Wavetable 1\\Wavetable 1 Multi Spread",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Multi Voices", u"Wavetable\\Wavetable 1\\Wavetable 1 Position X", u"Wavetable\\Wavetable 1\\Wavetable 1 Position Y",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Direction X", u"Wavetable\\Wavetable 1\\Wavetable 1 Direction Y", u"Wavetable\\Wavetable 1\\Wavetable 1 Speed X",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Speed Y", u"Wavetable\\Wavetable 2\\Wavetable 2 Pitch", u"Wavetable\\Wavetable 2\\Wavetable 2 Level",
            u"Wavetable\\Wavetable 2\\Wavetable 2 Pan", u"Wavetable\\Wavetable 2\\Wavetable 2 Multi Detune", u"Wavetable\\Wavetable 2\\Wavetable 2 Multi Pan",
            u"Wavetable\\Wavetable 2\\Wavetable 2 Multi Spread", u"Wavetable\\Wavetable 2\\Wavetable 2 Multi Voices", u"Wavetable\\Wavetable 2\\Wavetable 2 Position X",
            u"Wavetable\\Wavetable 2\\Wavetable 2 Position Y", u"Wavetable\\Wavetable 2\\Wavetable 2 Direction X", u"Wavetable\\Wavetable 2\\Wavetable 2 Direction Y",
            u"Wavetable\\Wavetable 2\\Wavetable 2 Speed X", u"Wavetable\\Wavetable 2\\Wavetable 2 Speed Y", u"Wavetable\\Wavetable Sub\\Wavetable Sub Pitch",
            u"Wavetable\\Wavetable Sub\\Wavetable Sub Level", u"Wavetable\\Wavetable Sub\\Wavetable Sub Pan", u"Wavetable\\Wavetable Noise\\Wavetable Noise Speed",
            u"Wavetable\\Wavetable Noise\\Wavetable Noise Level", u"Wavetable\\Wavetable Noise\\Wavetable Noise Pan", u"Wavetable\\Wavetable 1\\Wavetable 1 Formant Shift",
            u"Wavetable\\Wavetable 2\\Wavetable 2 Formant Shift", u"Wavetable\\Wavetable 1\\Wavetable 1 Inharmonicity", u"Wavetable\\Wavetable 2\\Wavetable 2 Inharmonicity",
            u"Wavetable\\Wavetable 1\\Wavetable 1 Phase Noise", u"Wavetable\\Wavetable 2\\Wavetable 2 Phase Noise",
        },
        {
            {100, u"Wavetable\\Wavetable 1\\Wavetable 1 Position", u""},
            {113, u"Wavetable\\Wavetable 2\\Wavetable 2 Position", u""},
            {102, u"Wavetable\\Wavetable 1\\Wavetable 1 Direction", u""},
            {115, u"Wavetable\\Wavetable 2\\Wavetable 2 Direction", u""},
            {104, u"Wavetable\\Wavetable 1\\Wavetable 1 Speed", u""},
            {117, u"Wavetable\\Wavetable 2\\Wavetable 2 Speed", u""},
            {101, u"Wavetable\\reserved", u""}, {114, u"Wavetable\\reserved", u""},
            {103, u"Wavetable\\reserved", u""}, {116, u"Wavetable\\reserved", u""},
            {105, u"Wavetable\\reserved", u""}, {118, u"Wavetable\\reserved", u""},
            {90, u"LFO\\reserved", u""}, {91, u"LFO\\reserved", u""},
        });
}

// Each call allocates a new value, and no pointer to it is kept here.
Brimvale::Binding::Value* ParameterTypeFuncData::createValue() {
    auto* value = new UEnvelopePointsValue;
    // Cleared explicitly, so the result is empty whatever points a newly constructed value starts
    // with.
    value->content().points.clear();
    return value;
}

} // namespace Sonvar
