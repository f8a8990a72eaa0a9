/*
 * Assembles the synth's default document tree out of constant tables. The instance and its slot
 * come first, then a program filled with one zone, the MIDI modules and the bus inserts, which
 * finally goes into the bank and is played by the slot. Where a table has values for a document,
 * they are set after its module exists, because they replace the module's own defaults. New
 * documents are held in Made, so once a parent has taken a document the builder's reference is
 * dropped at the end of the scope. Envelope shapes travel as a byte stream in the envelope-points
 * format.
 */
#include "sonvar/registry/SynthProgramBuilder.h"

#include <array>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/String.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ZoneKeyRange.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/voice/ModulationLists.h"

namespace Sonvar {

namespace {

using Brimvale::String;

/** One plain parameter value of a document. */
struct PlainValue {
    // The id as the owning document numbers it, so equal ids in two tables, such as 1 or 16, are
    // unrelated.
    int32_t id;
    // In the parameter's own units, not 0 to 1.
    double plain;
};

/** Releases the builder's reference once the parent holds the document. */
template <class Doc> struct Made {
    Doc* doc;
    // Takes over the reference that the maker got with the new document; null is not allowed, as
    // the destructor calls release() without a test.
    explicit Made(Doc* made) : doc(made) {}
    ~Made() { doc->release(); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    Doc* operator->() const { return doc; }
};

// One edit owner spans the whole table, and the values go in by table order. An empty span, as the
// two Mono LFO modules have, sets nothing.
void setPlainValues(IObjectDoc* doc, ParameterProxyImp& proxy, std::span<const PlainValue> values) {
    DocumentEditOwner owner(doc);
    for (const PlainValue& value : values) proxy.setParamPlain(&owner, value.id, 0, value.plain);
}

constexpr int32_t kSlotBusUseSlotGain = 15;

// The program layer's voice-manager group.
constexpr PlainValue kLayerValues[] = {{0x10001, 1}, {0x10003, 3}, {0x1000B, 4}};

// Id 110 lies below 0x10000 and so is the zone's own "Audio Input On", which
// synthZoneParameterTable() has off by default and this table turns on.
constexpr PlainValue kZoneValues[] = {
    {0xB001F, 5},  {0xB0021, 100}, {0xC001F, 5},  {0xC0021, 100}, {0xD0002, 0}, {0x140001, 1},
    {0x340017, 1}, {0x330015, 64}, {110, 1},
};
// Applied by addZone() after the envelope points are written, unlike kZoneValues, which go in
// before them.
constexpr PlainValue kEnvelopeVelocityCurves[] = {{0x5001F, 1}, {0x6001F, 1}};

// Matrix rows 24 to 26 take MIDI controllers 110 to 112 (also the phrase player's user CCs).
constexpr int32_t kFirstControllerRow = 24;
// Text k belongs to row kFirstControllerRow + k. The loop in setControllerRows() runs over three
// rows, so a further text needs that bound raised too.
constexpr const char* kControllerRowTexts[] = {"110", "111", "112"};
constexpr int32_t kRowSource = 0x10001;
constexpr int32_t kRowSourceInfo = 0x10002;

constexpr int32_t kAmpEnvelopePoints = 0x50032;
constexpr int32_t kFilterEnvelopePoints = 0x60032;
constexpr int32_t kUserEnvelopePoints = 0x80032;
// The amp and the filter envelope both take this shape, so an edit here changes the two together.
constexpr std::array<EnvelopePoint, 4> kAmpShape = {
    {{0, 0, -0.65f, 0}, {0.3f, 1, -1, 0}, {0.3f, 1, -1, 0}, {0, 0, 0, 0}}};
constexpr std::array<EnvelopePoint, 4> kUserShape = {{{0, 0, 0, 0}, {0.3f, 0, 0, 0}, {0.3f, 0, 0, 0}, {0, 0, 0, 0}}};

// Ids 120, 121 and 124 get the numbers that kControllerRowTexts spells as text; changing one table
// without the other would part the phrase player from the matrix rows.
constexpr PlainValue kPhrasePlayerValues[] = {{18, 0}, {100, 1}, {16, 50}, {120, 110}, {121, 111}, {124, 112}};

// A module to create and the values to set on it. The span doesn't own its values, so they have to
// be arrays that last as long as the specs, like the constants below.
struct ModuleSpec {
    const char* processorClass;
    const char* controllerClass;
    const char* name;
    std::span<const PlainValue> values;
};

constexpr PlainValue kModValues[] = {{16, 0}};
constexpr PlainValue kEnsembleValues[] = {{15, 0}};
constexpr PlainValue kOffAtBypass[] = {{32514, 0}};
constexpr PlainValue kResonatorValues[] = {{1, 0}, {4, 1}};
constexpr PlainValue kReverbValues[] = {{21, 0}, {22, 1}, {23, 8}, {24, 0.08}};
constexpr PlainValue kEqValues[] = {{32514, 0}, {0, 1}, {4, 1}, {8, 1}, {12, 1}};

// addInserts() appends in this order, so moving a line moves the effect on the bus.
const ModuleSpec kInserts[] = {
    {"ChorusFlanger", "ChorusFlanger Controller", "Mod", kModValues},
    {"Vintage Ensemble", "Vintage Ensemble Controller", "Vintage Ensemble", kEnsembleValues},
    {"Phaser", "Phaser Controller", "Phaser", kOffAtBypass},
    {"Resonator", "Resonator Controller", "Resonator", kResonatorValues},
    {"Multi Delay", "Multi Delay Controller", "Delay", kOffAtBypass},
    {"Reverb", "Reverb Controller", "Reverb", kReverbValues},
    {"Veritone", "Veritone Controller", "EQ", kEqValues},
};

// The LFO modules share both class names; their document names alone tell them apart.
const ModuleSpec kMidiModules[] = {
    {"Arpello", "Arpello Controller", "Arpello", kPhrasePlayerValues},
    {"Mono LFO", "Mono LFO Controller", "MonoLFO 1", {}},
    {"Mono LFO", "Mono LFO Controller", "MonoLFO 2", {}},
};

constexpr uint64_t kStereo = 3;

void setEnvelope(ZoneDoc& zone, int32_t id, std::span<const EnvelopePoint> points) {
    Made<Brimvale::FMemoryStream> data(new Brimvale::FMemoryStream);
    writeEnvelopeData(points, *data.doc);
    // Writing left the position at the end, where a reader would find no bytes.
    data->rewind();
    DocumentEditOwner owner(&zone);
    zone.setParamData(&owner, id, data.doc, 0);
}

// Makes the rows if they don't exist yet. Without a matrix, or where a row can't be had, that row
// is skipped and the rest of the zone is still built.
void setControllerRows(ZoneDoc& zone) {
    ModulationMatrixDoc* matrix = zone.getModulationMatrix();
    for (int32_t k = 0; k < 3; ++k) {
        ModulationMatrixRowDoc* row = matrix != nullptr ? matrix->getOrCreateRow(kFirstControllerRow + k) : nullptr;
        if (row == nullptr) continue;
        DocumentEditOwner owner(row);
        row->setParamPlain(&owner, kRowSource, 0, double(kSourceMidiController));
        row->setParamString(&owner, kRowSourceInfo, String(kControllerRowTexts[k]), 0);
    }
}

// The module is created before any value is set. The zone is complete by the time the program
// takes it, whereas MIDI modules and inserts join their parent first and are set up there.
void addZone(ProgramDoc& program) {
    Made<ZoneDoc> zone(new ZoneDoc);
    zone->setName(String("Zone"));
    zone->createModuleByName("Zone", "Zone Controller");
    setKeyRangeKeepingCrossfades(zone.doc, 0, 127);
    setPlainValues(zone.doc, *zone.doc, kZoneValues);
    setControllerRows(*zone.doc);
    setEnvelope(*zone.doc, kAmpEnvelopePoints, kAmpShape);
    setEnvelope(*zone.doc, kFilterEnvelopePoints, kAmpShape);
    setEnvelope(*zone.doc, kUserEnvelopePoints, kUserShape);
    setPlainValues(zone.doc, *zone.doc, kEnvelopeVelocityCurves);
    program.insertZone(0, zone.doc);
}

template <class Doc> void setUpModule(Doc& doc, const ModuleSpec& spec) {
    doc.createModuleByName(spec.processorClass, spec.controllerClass);
    doc.setName(String(spec.name));
}

void addMidiModules(ProgramDoc& program) {
    for (const ModuleSpec& spec : kMidiModules) {
        Made<MidiModuleDoc> module(new MidiModuleDoc);
        // The current count as the position means appending, which keeps the order of
        // kMidiModules: 0, 1, 2 in a new program that holds none.
        program.insertMidiModule(program.getMidiModuleCount(), module.doc);
        setUpModule(*module.doc, spec);
        setPlainValues(module.doc, *module.doc, spec.values);
    }
}

void addInserts(IBusDoc& bus) {
    for (const ModuleSpec& spec : kInserts) {
        Made<EffectModuleDoc> effect(new EffectModuleDoc);
        bus.insertInsert(bus.getInsertCount(), effect.doc);
        setUpModule(*effect.doc, spec);
        effect->setSpeakerArrangements(kStereo, kStereo);
        setPlainValues(effect.doc, *effect.doc, spec.values);
    }
}

// The caller owns the reference returned here; buildSynthProgramTree() hands it to a Made.
ProgramDoc* buildProgram() {
    ProgramDoc* program = createProgramDoc(String("Program"));
    program->setName(String("Vintarro"));
    program->setAttribute("template name", String("MP_Vintarro"));
    program->setAttribute("skin path", String(""));
    setPlainValues(program, *program, kLayerValues);
    addZone(*program);
    addMidiModules(*program);
    // A program without a bus 0 is returned without inserts.
    if (IBusDoc* bus = program->getBus(0)) addInserts(*bus);
    return program;
}

} // namespace

// Formats into memory first so that the stream gets one write. Four points take 4 + 4 * 16 = 68
// bytes. Comparing `written` with the size catches a stream that reports success after taking
// fewer.
bool writeEnvelopeData(std::span<const EnvelopePoint> points, Brimvale::IBStream& stream) {
    const int32_t size = EnvelopePointsFormat::writtenSize(int32_t(points.size()));
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    EnvelopePointsFormat::write(points.data(), int32_t(points.size()), bytes.data());
    int32_t written = 0;
    return stream.write(bytes.data(), size, &written) == Brimvale::kResultOk && written == size;
}

InstanceDoc* buildSynthProgramTree() {
    auto* instance = new InstanceDoc;
    {
        Made<SlotDoc> slot(new SlotDoc);
        instance->insertSlot(0, slot.doc);
        Made<BusDoc> slotBus(new BusDoc);
        slotBus->setName(String("Slot-Bus"));
        setDocParameter(slotBus.doc, kSlotBusUseSlotGain, 1.0);
        slot->insertBus(slot->getBusCount(), slotBus.doc);
    }
    // The program goes into the bank as well as the slot, and both places matter: the controller's
    // restore detaches it from the slot and fetches it again as the bank's program 0.
    Made<ProgramDoc> program(buildProgram());
    instance->getBank()->insertProgram(0, program.doc);
    instance->getSlot(0)->setProgram(program.doc);
    return instance;
}

} // namespace Sonvar
