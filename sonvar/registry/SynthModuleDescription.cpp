/*
 * Fills the synth module's description record once and hands out a shared reference to it, with
 * class ids and version taken from the header's constants.
 */
#include "sonvar/registry/SynthModuleDescription.h"

namespace Sonvar {

namespace {

// The first character lands in the highest byte, so S, Y, L, T gives 0x53594C54. Each character
// passes through uint8_t first because char may be signed, and a negative one would otherwise set
// all the bits above it.
constexpr uint32_t fourCharCode(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint32_t(uint8_t(d));
}

PlugDescription makeSynthModuleDescription() {
    PlugDescription d;
    d.name = "Vintarro";
    d.contentName = "Vintarro";
    d.displayName = "Vintarro";
    d.processorClassId = kSynthProcessorClassId;
    d.controllerClassId = kSynthControllerClassId;
    d.fourCC = fourCharCode('S', 'Y', 'L', 'T');
    d.subCategories = "Instrument|Synth";
    d.category = "Audio Module Class";
    d.version = kSynthStateVersion;
    d.useOtherContent = true;
    d.busNamePrefix = "Synthelle ";
    d.count1 = 1;
    d.midiInputPortCount = 1;
    d.count3 = 1;
    d.descriptionFile = "Synthelle.xml";
    d.initProgram = "Synthelle";
    d.index = -1;
    d.contentId = Brimvale::FUID(0x00BEF74F, 0xEF26F940, 0x039E0B31, 0xBC55875C);
    d.marker = 36;
    return d;
}

} // namespace

// The record is built on the first call, and the reference stays valid until the process ends its
// statics.
const PlugDescription& synthModuleDescription() {
    static const PlugDescription description = makeSynthModuleDescription();
    return description;
}

} // namespace Sonvar
