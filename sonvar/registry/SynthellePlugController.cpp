/*
 * Edits the synth on the control side and ties its documents to the audio engine. initialize()
 * builds the instance tree, the layer document with the synth's parameters and the assignments
 * between them; connect() or notify() then finds the plug processor, and attachDocuments() joins
 * the documents to its engine. Host parameter calls split by id: steps, MIDI controllers and the
 * voice count are handled here, the rest goes to the layer document. State is the layer document's
 * attributes behind a short header, restored through a temporary controller.
 */
#include "sonvar/registry/SynthellePlugController.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/base/IBStream.h"
#include "brimvale/base/IBStreamer.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxMessage.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/assignments/ParameterAssignmentsDoc.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/assignments/QuickControlRouting.h"
#include "sonvar/core/Component.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentNaming.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/registry/ComponentTokenRegistry.h"
#include "sonvar/registry/SharedParameterTypes.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/SynthProgramBuilder.h"
#include "sonvar/registry/VintarroController.h"
#include "sonvar/registry/VintarroDoc.h"
#include "sonvar/registry/VintarroProcessor.h"
#include "sonvar/voice/PhraseData.h"

namespace Sonvar {

using Brimvale::tresult;
using Brimvale::Kmx::ParamId;

namespace {

// writeArchive() stores the name under this key and restoreArchive() looks it up there, so a
// changed key would lose the name in states already saved.
constexpr const char* kSaveFileNameKey = "SaveFileName";

// Low byte first, whatever the machine's own byte order: 0x01020304 is stored as 04 03 02 01.
void putWord(uint8_t* at, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) *at++ = uint8_t(word >> shift);
}

// Reverses putWord(). Each byte is widened to unsigned before its shift, as a byte of 0x80 or more
// shifted by 24 doesn't fit a signed int.
uint32_t wordAt(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A stream may report success after delivering fewer bytes, so the count is compared as well.
bool readExactly(Brimvale::IBStream& stream, void* buffer, int32_t size) {
    int32_t read = 0;
    return stream.read(buffer, size, &read) == Brimvale::kResultOk && read == size;
}

bool writeExactly(Brimvale::IBStream& stream, const void* buffer, int32_t size) {
    int32_t written = 0;
    return stream.write(buffer, size, &written) == Brimvale::kResultOk && written == size;
}

// Normalized defaults: volume and expression start fully up, pan and pitch bend in the middle, the
// others at 0.
double midiControllerDefault(int32_t controller) {
    constexpr int32_t kMainVolume = 7, kPan = 10, kExpression = 11, kPitchBend = 129;
    if (controller == kMainVolume || controller == kExpression) return 1.0;
    if (controller == kPan || controller == kPitchBend) return 0.5;
    return 0.0;
}

// The MIDI controller titles, c = 0..129 ("Contr. n" for the numbers without a name).
const char* namedController(int32_t c) {
    // Titles appear in the host as written here, trailing spaces included. Controllers left out,
    // such as 3 or 9, get a title from midiControllerTitle().
    static const struct {
        int32_t number;
        const char* name;
    } kNames[] = {
        {0, "BankSel.MSB"}, {1, "Modulation"},  {2, "BreathCtrl"},  {4, "Foot Ctrl"},   {5, "Porta.Time"},
        {6, "DataEntMSB"},  {7, "MainVolume"},  {8, "Balance"},     {10, "Pan"},        {11, "Expression"},
        {12, "FXControl1"}, {13, "FXControl2"}, {16, "Gen.Purp.1"}, {17, "Gen.Purp.2"}, {18, "Gen.Purp.3"},
        {19, "Gen.Purp.4"}, {32, "BankSel.LSB"}, {33, "Modul. LSB"}, {34, "BrthCt LSB"}, {36, "FootCt LSB"},
        {37, "Port.T LSB"}, {38, "DataEntLSB"}, {39, "MainVolLSB"}, {40, "BalanceLSB"}, {42, "Pan LSB"},
        {43, "Expr. LSB"},  {48, "Gen.P.1LSB"}, {49, "Gen.P.2LSB"}, {50, "Gen.P.3LSB"}, {51, "Gen.P.4LSB"},
        {64, "Damper Ped"}, {65, "Porta. Ped"}, {66, "Sostenuto "}, {67, "Soft Pedal"}, {68, "Legato Sw"},
        {69, "Hold 2"},     {80, "Gen.Purp.5"}, {81, "Gen.Purp.6"}, {82, "Gen.Purp.7"}, {83, "Gen.Purp.8"},
        {84, "Portamento"}, {91, "FX 1 Depth"}, {92, "FX 2 Depth"}, {93, "FX 3 Depth"}, {94, "FX 4 Depth"},
        {95, "FX 5 Depth"}, {96, "Data Incr "}, {97, "Data Decr "}, {98, "Non-RegLSB"}, {99, "Non-RegMSB"},
        {100, "Reg LSB"},   {101, "Reg MSB"},   {121, "Reset Ctrl"}, {122, "Local Ctrl"}, {123, "AllNoteOff"},
        {124, "OmniModOff"}, {125, "OmniModeOn"}, {126, "MonoModeOn"}, {127, "PolyModeOn"}, {128, "Aftertouch"},
        {129, "PitchBend"},
    };
    for (const auto& entry : kNames)
        if (entry.number == c) return entry.name;
    return nullptr;
}

// Tries the name table, then the run of sound controllers, then falls back to the bare number: 7
// gives "MainVolume", 74 gives "SoundCont 5" and 3 gives "Contr. 3".
std::string midiControllerTitle(int32_t c) {
    if (const char* name = namedController(c)) return name;
    constexpr int32_t kFirstSoundController = 70, kLastSoundController = 79;
    if (c >= kFirstSoundController && c <= kLastSoundController)
        return "SoundCont " + std::to_string(c - kFirstSoundController + 1);
    return "Contr. " + std::to_string(c);
}

// Clears the whole field and copies at most capacity - 1 characters, so the text ends with a zero
// even when cut. The step through uint8_t keeps a char above 127 from being sign-extended into a
// wrong code.
void copyTitle(char16_t* field, size_t capacity, const std::string& text) {
    std::memset(field, 0, capacity * sizeof(char16_t));
    const size_t n = std::min(text.size(), capacity - 1);
    for (size_t i = 0; i < n; ++i) field[i] = char16_t(uint8_t(text[i]));
}

/** The user-arpeggio field k (1..9) of a step as a plain value. */
/** The component `parameter` reaches is still the layout's shared default. */
bool isSharedDefault(ModuleProcessor& processor, int32_t parameter) {
    // A parameter that no component handles counts as not shared.
    const ComponentBase* component = processor.getComponentForParameter(parameter);
    return component != nullptr && component->isDefault();
}

// The numbering must match setStepField(), since setStepValue() writes with one what stepValue()
// reads with the other. Field 9, legato, is the default case.
double stepField(const UserStep& step, int32_t k) {
    switch (k) {
    case 1: return step.on != 0 ? 1.0 : 0.0;
    case 2: return double(step.velocity);
    case 3: return double(step.length);
    case 4: return double(step.transpose);
    case 5: return double(step.controller1);
    case 6: return double(step.controller2);
    case 7: return double(step.controller3);
    case 8: return double(step.keySelection);
    default: return step.legato != 0 ? 1.0 : 0.0;
    }
}

// Switch fields turn on from 0.5 upwards; whole-number fields drop the fraction. The caller has
// already converted the value from normalized to plain.
void setStepField(UserStep& step, int32_t k, double plain) {
    switch (k) {
    case 1: step.on = plain >= 0.5 ? 1 : 0; break;
    case 2: step.velocity = int32_t(plain); break;
    case 3: step.length = float(plain); break;
    case 4: step.transpose = int32_t(plain); break;
    case 5: step.controller1 = float(plain); break;
    case 6: step.controller2 = float(plain); break;
    case 7: step.controller3 = float(plain); break;
    case 8: step.keySelection = int32_t(plain); break;
    default: step.legato = plain >= 0.5 ? 1 : 0; break;
    }
}

/** The program's slot 0 with its program detached for a restore, attached again (the bank's
    program 0) when it goes, whatever way the restore ends. */
class DetachedSlotProgram {
public:
    explicit DetachedSlotProgram(InstanceDoc* instance) : instance_(instance) {
        // Without an instance, a slot or a program in the slot, slot_ stays null and the
        // destructor leaves everything as it is.
        ISlotDoc* slot = instance_ != nullptr && instance_->getSlotCount() > 0 ? instance_->getSlot(0) : nullptr;
        if (slot != nullptr && slot->getProgram() != nullptr) {
            slot_ = slot;
            slot_->setProgram(nullptr);
        }
    }
    ~DetachedSlotProgram() {
        if (slot_ == nullptr) return;
        IBankDoc* bank = instance_->getBank();
        // Takes whatever program is then at place 0 of the bank instead of a pointer remembered
        // from before the restore.
        slot_->setProgram(bank != nullptr ? bank->getProgram(0) : nullptr);
    }
    DetachedSlotProgram(const DetachedSlotProgram&) = delete;
    DetachedSlotProgram& operator=(const DetachedSlotProgram&) = delete;

private:
    InstanceDoc* instance_;
    ISlotDoc* slot_ = nullptr;
};

/** A temporary controller, terminated and released on every path. */
struct TemporaryController {
    // A full controller with its own documents, so an archive can be read without touching those
    // of the live one. Its creation reference is given back in the destructor, after terminate()
    // has let go of the object context.
    SynthellePlugController* controller = new SynthellePlugController;
    ~TemporaryController() {
        controller->terminate();
        controller->release();
    }
};

} // namespace

// Registers the controller under a number. connect() can send that number in a message, where the
// other side may not be reachable as an object.
SynthellePlugController::SynthellePlugController()
    : token_(ComponentTokenRegistry::add(static_cast<IPlugComponentState*>(this), kSynthControllerClassId)) {}

SynthellePlugController::~SynthellePlugController() {
    // Goes first, so that a lookup by token no longer finds a controller that is being taken
    // apart.
    ComponentTokenRegistry::remove(token_);
    // After terminate() the assignments, the object context and the processor are already null,
    // but the documents are not: terminate() merely detaches them. The assignments go before the
    // documents they point into, and the context after the documents that use it.
    if (assignments_ != nullptr) {
        assignments_->dispose();
        assignments_->release();
    }
    if (layerDoc_ != nullptr) {
        layerDoc_->dispose();
        layerDoc_->release();
    }
    if (instanceDoc_ != nullptr) {
        instanceDoc_->dispose();
        instanceDoc_->release();
    }
    if (objectContext_ != nullptr) objectContext_->release();
    if (processor_ != nullptr) processor_->release();
}

// The caller owns the one reference of the new controller.
Brimvale::FUnknown* SynthellePlugController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new SynthellePlugController());
}

tresult SynthellePlugController::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == IPlugComponentState::iid) return answerInterface(static_cast<IPlugComponentState*>(this), obj);
    if (iid == IPlugParametersCallbacks::iid) return answerInterface(static_cast<IPlugParametersCallbacks*>(this), obj);
    return EditControllerEx1::findInterface(iid, obj);
}

// Life cycle

tresult SynthellePlugController::initialize(Brimvale::FUnknown* context) {
    // The tree outlives terminate(), so a controller initialized again keeps its instance
    // document.
    if (instanceDoc_ == nullptr) instanceDoc_ = buildSynthProgramTree();
    if (objectContext_ == nullptr) objectContext_ = new ObjectContext;
    // Made anew at each call because it takes the object context when constructed, and terminate()
    // drops that context. The replaced document is disposed afterwards.
    auto* layer = new VintarroDoc(this, objectContext_);
    if (layerDoc_ != nullptr) {
        layerDoc_->dispose();
        layerDoc_->release();
    }
    layerDoc_ = layer;
    if (assignments_ == nullptr) assignments_ = new ParameterAssignmentsSetDoc;
    // Runs before any engine exists; the targets are resolved later by
    // installPlugParameterTable().
    layerDoc_->buildAssignments(assignments_);
    return EditControllerEx1::initialize(context);
}

tresult SynthellePlugController::terminate() {
    // Assignments hold targets within the documents, so they go before the documents lose their
    // context.
    if (assignments_ != nullptr) {
        assignments_->dispose();
        assignments_->release();
    }
    assignments_ = nullptr;
    // The engine goes with the plug processor: it lets go of the documents first.
    if (processor_ != nullptr) processor_->setInstanceProcessor(nullptr);
    // The documents leave the context before its reference is dropped, so they don't hold on to a
    // pointer to a freed object.
    if (layerDoc_ != nullptr) layerDoc_->setObjectContext(nullptr);
    if (instanceDoc_ != nullptr) instanceDoc_->setObjectContext(nullptr);
    if (objectContext_ != nullptr) objectContext_->release();
    objectContext_ = nullptr;
    // Comes after the context and the documents have been dealt with, because releasing the
    // processor can end the engine they were joined to.
    if (processor_ != nullptr) processor_->release();
    processor_ = nullptr;
    return EditControllerEx1::terminate();
}

// Finds the processor in one of two ways. If the other side answers the processor's class id, it
// is attached directly. Otherwise, as when the host puts an object of its own between the two, a
// message carries this controller's token across.
tresult SynthellePlugController::connect(Brimvale::Kmx::IConnectionPoint* other) {
    const tresult result = EditControllerEx1::connect(other);
    if (result != Brimvale::kResultOk) return result;
    void* found = nullptr;
    if (other->findInterface(PlugProcessor::kClassId, &found) == Brimvale::kResultOk && found != nullptr) {
        auto* processor = static_cast<PlugProcessor*>(found);
        attach(static_cast<Brimvale::Kmx::IAudioProcessor*>(processor));
        // attach() queries its own reference and keeps that one, so the one found here is given
        // back.
        processor->release();
        return Brimvale::kResultOk;
    }
    Brimvale::Kmx::IMessage* message = createMessage();
    // The host may supply no message; one of the SDK's own class then takes its place.
    if (message == nullptr) message = new Brimvale::Kmx::KmxMessage;
    message->setMessageId(PlugProcessor::kConnectMessage);
    message->attributes()->setInt(PlugProcessor::kControllerAttribute, int64_t(token_));
    other->notify(message);
    message->release();
    return Brimvale::kResultOk;
}

// The reverse of the message sent by connect(): here the attribute holds the processor's token. A
// token that finds nothing attaches nothing. The base class gets the message in either case.
tresult SynthellePlugController::notify(Brimvale::Kmx::IMessage* message) {
    const char* id = message != nullptr ? message->messageId() : nullptr;
    int64_t token = 0;
    if (id != nullptr && std::strcmp(id, PlugProcessor::kConnectMessage) == 0 &&
        message->attributes()->getInt(PlugProcessor::kControllerAttribute, token) == Brimvale::kResultOk) {
        if (Brimvale::FUnknown* peer = ComponentTokenRegistry::find(uint64_t(token), PlugProcessor::kClassId)) {
            // As in connect(), attach() takes its own reference and the one from the lookup is
            // released.
            attach(peer);
            peer->release();
        }
    }
    return EditControllerEx1::notify(message);
}

void SynthellePlugController::attach(Brimvale::FUnknown* peer) {
    void* found = nullptr;
    // A peer that isn't the plug processor leaves the present connection as it is.
    if (peer->findInterface(PlugProcessor::kClassId, &found) != Brimvale::kResultOk || found == nullptr) return;
    // The new reference is already held here, so attaching the same processor a second time
    // doesn't destroy it.
    if (processor_ != nullptr) processor_->release();
    processor_ = static_cast<PlugProcessor*>(found);
    attachDocuments();
}

// Joins the documents to the engine of the processor just attached. The order counts: context,
// documents, instance processor, parameter table, values, flush, table again.
void SynthellePlugController::attachDocuments() {
    // There is no context before initialize() or after terminate(), so the documents stay
    // unattached.
    if (objectContext_ == nullptr) return;
    objectContext_->setEngine(processor_->getEngine());
    if (instanceDoc_ != nullptr) {
        // The context is the same object as before but its engine is new, so the documents leave
        // it and join again to take up that engine. The layer document below does the same.
        instanceDoc_->setObjectContext(nullptr);
        instanceDoc_->setObjectContext(objectContext_);
    }
    if (layerDoc_ != nullptr) {
        layerDoc_->setObjectContext(nullptr);
        layerDoc_->setObjectContext(objectContext_);
    }
    // Asked for after the instance document has joined the context, so that the processor belongs
    // to the present engine.
    if (instanceDoc_ != nullptr) processor_->setInstanceProcessor(instanceDoc_->instanceProcessor());
    installPlugParameterTable();
    Engine* engine = processor_->getEngine();
    if (engine == nullptr) return;
    // The engine plays what the synth's parameters say, as after its own state is written and
    // read again: the tree is built with its modules' own defaults, which are not all the synth's.
    if (layerDoc_ != nullptr) {
        layerDoc_->syncFromEngine();
        layerDoc_->pushAllToEngine();
    }
    // The values the new tree queued apply before the first block's changes, which are newer;
    // the table then follows the processors the push made (a changed effect order rebuilds inserts).
    engine->flushQueues();
    installPlugParameterTable();
    // The new tree plays from the first block, not only after the host's next idle call.
    engine->onIdle();
}

// Points the assignments at the current documents and gives the engine a table made from them. It
// has to run again whenever processors may have been replaced, as after a push or a restored
// state; the earlier table would still describe the old ones. Without an engine or assignments
// nothing happens.
void SynthellePlugController::installPlugParameterTable() {
    Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr;
    if (engine == nullptr || assignments_ == nullptr) return;
    assignments_->resolveAll(instanceDoc_, layerDoc_, false);
    engine->setPlugParameterTable(assignments_->createPlugParameterTable());
}

// The host's parameter list

int32_t SynthellePlugController::hostSynthRows() {
    return VintarroDoc::leadingParameterCount();
}

// Sorts an id into one of the groups this controller serves itself, or leaves it to the synth.
SynthellePlugController::IdKind SynthellePlugController::kindOf(ParamId id) {
    if (id >= kFirstStepId && id < kFirstStepId + ParamId(kSteps * kStepStride)) {
        // Each step owns kStepStride ids, of which remainders 1 to kStepRows are fields. The ids
        // in the gaps go on to the tests below.
        const int32_t k = int32_t(id - kFirstStepId) % kStepStride;
        if (k >= 1 && k <= kStepRows) return IdKind::kStep;
    }
    // True for ids 0x1000000 to 0x10FFFFF. That is wider than the controllers that exist, so users
    // of this kind check the upper end themselves.
    if ((id >> 20) == 16) return IdKind::kMidiController;
    if (id == kNumVoicesId) return IdKind::kNumVoices;
    return IdKind::kSynth;
}

bool SynthellePlugController::isFixedRowId(ParamId id) {
    const IdKind kind = kindOf(id);
    if (kind == IdKind::kMidiController) return id < kFirstMidiControllerId + ParamId(kMidiControllers);
    return kind != IdKind::kSynth;
}

// Turns a row of the fixed list into its id: the voice count, then the steps field by field, then
// the MIDI controllers. Row 1 is field 1 of the first step, kFirstStepId + 1; row kStepRows + 1 is
// field 1 of the second step, kFirstStepId + kStepStride + 1.
ParamId SynthellePlugController::fixedRowId(int32_t row) {
    if (row == 0) return kNumVoicesId;
    const int32_t p = row - 1;
    if (p < kSteps * kStepRows) return kFirstStepId + ParamId(kStepStride * (p / kStepRows) + p % kStepRows + 1);
    return kFirstMidiControllerId + ParamId(p - kSteps * kStepRows);
}

// Null means that the id isn't one of the fixed rows, and the conversion calls below then turn to
// the module controller.
ParameterType* SynthellePlugController::fixedRowType(ParamId id) {
    switch (kindOf(id)) {
    case IdKind::kStep: {
        // The step table is looked up by field number alone, so the same field has one type in
        // every step.
        const ParameterDef* row = synthStepParameterTable().find(int32_t(id - kFirstStepId) % kStepStride);
        return row != nullptr ? row->type : nullptr;
    }
    case IdKind::kMidiController: return sharedParameterTypes().typeInt127;
    case IdKind::kNumVoices: return synthNumVoicesParameter().type;
    default: return nullptr;
    }
}

void SynthellePlugController::describeFixedRow(int32_t row, Brimvale::Kmx::ParameterInfo& info) {
    const ParamId id = fixedRowId(row);
    // Tested by size rather than through kindOf(), which relies on the voice-count and step ids
    // lying below kFirstMidiControllerId.
    if (id >= kFirstMidiControllerId) {
        const int32_t c = int32_t(id - kFirstMidiControllerId);
        info = Brimvale::Kmx::ParameterInfo{};
        info.id = id;
        // Both titles start from the same text, each cut to the length of its own field.
        const std::string title = midiControllerTitle(c);
        copyTitle(info.title, std::size(info.title), title);
        copyTitle(info.shortTitle, std::size(info.shortTitle), title);
        info.unitId = kMidiControllerUnit;
        info.flags = Brimvale::Kmx::kCanAutomate;
        info.defaultNormalizedValue = midiControllerDefault(c);
        return;
    }
    if (id == kNumVoicesId) {
        synthNumVoicesParameter().describeParameter(info);
        info.id = id;
        return;
    }
    const int32_t k = int32_t(id - kFirstStepId) % kStepStride;
    if (const ParameterDef* def = synthStepParameterTable().find(k)) def->describeParameter(info);
    // The row describes the field without knowing the step, so the id is set to this step's own.
    // The title stays the same in every step.
    info.id = id;
}

int32_t SynthellePlugController::parameterCount() {
    return hostSynthRows() + kFixedRows;
}

// The synth's own rows come first and the fixed ones follow, so index n is the voice count.
// Changing the number of leading synth rows shifts the index of every fixed row but not its id.
tresult SynthellePlugController::describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) {
    const int32_t n = hostSynthRows();
    if (index < 0 || index >= n + kFixedRows) return Brimvale::kResultFalse;
    if (index >= n) {
        describeFixedRow(index - n, info);
        return Brimvale::kResultOk;
    }
    ModuleController* controller = layerDoc_ != nullptr ? layerDoc_->getModuleController() : nullptr;
    if (controller != nullptr) return controller->describeParameter(index, info);
    // Without a layer document the rows can still be described, from the static table.
    const ParameterDef& def = synthParameterTable().rows[index];
    def.describeParameter(info);
    return Brimvale::kResultOk;
}

tresult SynthellePlugController::valueToText(ParamId id, Brimvale::Kmx::ParamValue value, char16_t text[128]) {
    if (ParameterType* type = fixedRowType(id)) return type->toString(value, text, 128) ? Brimvale::kResultOk : -1;
    ModuleController* controller = layerDoc_ != nullptr ? layerDoc_->getModuleController() : nullptr;
    return controller != nullptr && controller->valueToText(id, value, text) == Brimvale::kResultOk ? Brimvale::kResultOk
                                                                                                   : -1;
}

tresult SynthellePlugController::textToValue(ParamId id, const char16_t* text, Brimvale::Kmx::ParamValue& value) {
    if (text == nullptr) return -1;
    if (ParameterType* type = fixedRowType(id)) return type->fromString(text, value) ? Brimvale::kResultOk : -1;
    ModuleController* controller = layerDoc_ != nullptr ? layerDoc_->getModuleController() : nullptr;
    return controller != nullptr && controller->textToValue(id, text, value) == Brimvale::kResultOk ? Brimvale::kResultOk
                                                                                                   : -1;
}

// Fixed rows convert through their own type, the others through the module controller. Without one
// the value comes back unchanged, and plainToNormalized() behaves alike.
Brimvale::Kmx::ParamValue SynthellePlugController::normalizedToPlain(ParamId id, Brimvale::Kmx::ParamValue value) {
    if (ParameterType* type = fixedRowType(id)) return type->toPlain(value);
    ModuleController* controller = layerDoc_ != nullptr ? layerDoc_->getModuleController() : nullptr;
    return controller != nullptr ? controller->normalizedToPlain(id, value) : value;
}

Brimvale::Kmx::ParamValue SynthellePlugController::plainToNormalized(ParamId id, Brimvale::Kmx::ParamValue plain) {
    if (ParameterType* type = fixedRowType(id)) return type->toNormalized(plain);
    ModuleController* controller = layerDoc_ != nullptr ? layerDoc_->getModuleController() : nullptr;
    return controller != nullptr ? controller->plainToNormalized(id, plain) : plain;
}

// The steps have no parameters of their own: the whole pattern is one data parameter of the layer
// document, read and parsed at each call. A missing document, unreadable data or a step beyond the
// pattern gives 0.
double SynthellePlugController::stepValue(ParamId id) {
    if (layerDoc_ == nullptr) return 0.0;
    Brimvale::FMemoryStream data;
    if (layerDoc_->getParamData(SynthParam::kArpUserData, &data) != 0) return 0.0;
    UsrArpData pattern;
    if (!pattern.setData(data.getData(), int32_t(data.getSize()))) return 0.0;
    // The quotient is the step and the remainder below is the field: kFirstStepId + 2 *
    // kStepStride + 4 is the transpose of step 2, counted from 0.
    const auto step = size_t((id - kFirstStepId) / kStepStride);
    if (step >= pattern.steps().size()) return 0.0;
    const int32_t k = int32_t(id - kFirstStepId) % kStepStride;
    return fixedRowType(id)->toNormalized(stepField(pattern.steps()[step], k));
}

// Reads the whole pattern, changes one field and writes all of it back, so the other steps keep
// their values. Each earlier failure returns before setParamData(), which leaves the document as
// it was.
tresult SynthellePlugController::setStepValue(ParamId id, double value) {
    if (layerDoc_ == nullptr) return -1;
    Brimvale::FMemoryStream data;
    if (layerDoc_->getParamData(SynthParam::kArpUserData, &data) != 0) return -1;
    UsrArpData pattern;
    if (!pattern.setData(data.getData(), int32_t(data.getSize()))) return -1;
    const auto step = size_t((id - kFirstStepId) / kStepStride);
    if (step >= pattern.steps().size()) return -1;
    setStepField(pattern.steps()[step], int32_t(id - kFirstStepId) % kStepStride, fixedRowType(id)->toPlain(value));
    Brimvale::FMemoryStream written;
    // The stream gets its full size first, because getData() fills memory directly.
    if (!written.allocate(pattern.getDataSize()) || !pattern.getData(written.getData())) return -1;
    DocumentEditOwner owner(layerDoc_);
    return layerDoc_->setParamData(&owner, SynthParam::kArpUserData, &written, 0) == 0 ? Brimvale::kResultOk : -1;
}

Brimvale::Kmx::ParamValue SynthellePlugController::normalizedValue(ParamId id) {
    Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr;
    switch (kindOf(id)) {
    case IdKind::kStep: return stepValue(id);
    case IdKind::kMidiController: return midiControllerValue(id, engine);
    case IdKind::kNumVoices:
        // Reports how many voices sound at the moment; without an engine that is 0.
        return engine != nullptr ? synthNumVoicesParameter().type->toNormalized(double(engine->activeVoiceCount())) : 0.0;
    default: return layerDoc_ != nullptr ? layerDoc_->normalizedValue(int32_t(id)) : 0.0;
    }
}

// A controller value set by the host reaches the monitor later, through the audio side. Until then
// the set value is answered, so the host doesn't read back an old one.
double SynthellePlugController::midiControllerValue(ParamId id, Engine* engine) {
    constexpr double kSameValue = 1e-6; // the monitor keeps a float
    const MIDIMonitor* monitor = engine != nullptr ? engine->getMidiMonitor(0) : nullptr;
    // The low eight bits of the id are the controller number.
    const double monitored = monitor != nullptr ? double(monitor->sharedControllerValue(0, int32_t(id & 255))) : 0.0;
    const auto index = size_t(id - kFirstMidiControllerId);
    // Ids past the last controller, and controllers with no set value waiting, get the monitor's
    // value.
    if (index >= setControllers_.size() || !setControllers_[index].pending) return monitored;
    SetController& set = setControllers_[index];
    // The monitor has caught up, so later calls follow it again. A set 0.7 comes back from a float
    // about 0.00000001 away, well within the tolerance, where a test for equality would fail and
    // leave the value pending.
    if (monitor != nullptr && std::abs(monitored - set.value) < kSameValue) set.pending = false;
    return set.value;
}

// Only remembers the value; nothing is sent to the engine from here. An id of this kind beyond the
// last controller is dropped.
void SynthellePlugController::setMidiControllerValue(ParamId id, double value) {
    const auto index = size_t(id - kFirstMidiControllerId);
    if (index < setControllers_.size()) setControllers_[index] = {value, true};
}

tresult SynthellePlugController::setNormalizedValue(ParamId id, Brimvale::Kmx::ParamValue value) {
    const int32_t previous = hostParamId_;
    // Marks this id as coming from the host while the change runs, so that
    // sendParameterToProcessor() doesn't send it a second time. The earlier mark is kept and put
    // back, which lets calls nest.
    hostParamId_ = int32_t(id);
    tresult result = Brimvale::kResultOk;
    switch (kindOf(id)) {
    case IdKind::kStep: result = setStepValue(id, value); break;
    case IdKind::kMidiController: setMidiControllerValue(id, value); break;
    // The voice count is a reading: setting it changes nothing and still reports success.
    case IdKind::kNumVoices: break;
    default: {
        if (layerDoc_ == nullptr) {
            result = -1;
            break;
        }
        DocumentEditOwner owner(layerDoc_);
        // A negative answer from the document means failure; other values count as success.
        result = layerDoc_->setNormalizedValue(&owner, int32_t(id), 0, value) >= 0 ? Brimvale::kResultOk : -1;
        // The host delivers the change to the processor itself, so the components it will reach
        // must be ready for it.
        prepareAssignedTargets(int32_t(id), value);
    }
    }
    // The failing branches above leave the switch by break instead of returning, so the mark is
    // restored on each path.
    hostParamId_ = previous;
    return result;
}

// The layer document's callbacks

IInstanceDoc* SynthellePlugController::getInstanceDoc() {
    return instanceDoc_;
}

IObjectContext* SynthellePlugController::getObjectContext() {
    return objectContext_;
}

void SynthellePlugController::sendParameterToProcessor(int32_t id, double value) {
    if (id == hostParamId_) return; // the host sends its own change to the processor
    Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr;
    ModuleProcessor* processor = layerDoc_ != nullptr ? layerDoc_->audioProcessor() : nullptr;
    if (engine != nullptr && processor != nullptr) engine->queueParameterChange(processor, id, value);
}

// Sends the value to the first assignment that has a target and stops there. True means that the
// change was handled and `result` is set. False, for no assignment, no target or a target without
// parameters, leaves the caller to send the change itself.
bool SynthellePlugController::setAssignedTarget(int32_t id, double value, int32_t& result) {
    ParameterAssignmentsDoc* list = assignments_ != nullptr ? assignments_->getAssignments(id, false) : nullptr;
    if (list == nullptr) return false;
    for (int32_t i = 0; i < list->getAssignmentCount(); ++i) {
        ParameterAssignmentDoc* assignment = list->getAssignment(i);
        if (assignment == nullptr || assignment->target == nullptr) continue;
        IObjectDoc* target = assignment->target;
        auto parameter = int32_t(assignment->parameterId);
        // May redirect both target and parameter to a matrix row, so the casts and the edit owner
        // have to come after it. It works on local copies; the assignment keeps its own.
        resolveMatrixRowParamId(target, parameter, true);
        auto* proxy = dynamic_cast<ParameterProxyImp*>(target);
        if (proxy == nullptr || queryDoc<IParameterProxy>(target, IParameterProxy::iid) == nullptr) return false;
        DocumentEditOwner owner(target);
        result = proxy->setNormalizedValue(&owner, parameter, 0, assignment->mapValue(value));
        return true;
    }
    return false;
}

// Lets the processors behind an assigned parameter get ready before the audio side applies a host
// change. Unlike setAssignedTarget(), it goes through all assignments of the id and each processor
// of every target.
void SynthellePlugController::prepareAssignedTargets(int32_t id, double value) {
    ParameterAssignmentsDoc* list = assignments_ != nullptr ? assignments_->getAssignments(id, false) : nullptr;
    if (list == nullptr) return;
    Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr;
    for (int32_t i = 0; i < list->getAssignmentCount(); ++i) {
        ParameterAssignmentDoc* assignment = list->getAssignment(i);
        if (assignment == nullptr || assignment->target == nullptr) continue;
        auto* multi = dynamic_cast<IMultiProcessor*>(assignment->target);
        // A target that isn't a multi-processor object counts as having none and is passed over.
        const int32_t processors = multi != nullptr ? multi->getProcessorCount() : 0;
        for (int32_t index = 0; index < processors; ++index) {
            // Fetched again for each processor, because getChildObject() gets its address and may
            // change it.
            auto parameter = int32_t(assignment->parameterId);
            ModuleProcessor* processor = getChildObject(assignment->target, index, &parameter);
            if (processor == nullptr) continue;
            const double mapped = assignment->mapValue(value);
            // Read before the preparation, which can replace the shared default; comparing the two
            // states shows whether this call made the processor's own copy.
            const bool shared = isSharedDefault(*processor, parameter);
            processor->prepareParameterChange(parameter, mapped);
            // A host change at a sample offset reached the processor before this: the audio
            // side dropped it on the shared default, so the processor's own copy gets it now.
            if (shared && !isSharedDefault(*processor, parameter) && engine != nullptr)
                engine->queueParameterChange(processor, parameter, mapped);
        }
    }
}

// Updates the layer document first, so that it shows the value whichever way the change then goes.
// An assigned target takes it if there is one; otherwise it is queued for the synth's processor.
// The answer is the target's result, or 0.
int32_t SynthellePlugController::setPlugParameter(int32_t id, double value) {
    if (layerDoc_ != nullptr) {
        DocumentEditOwner owner(layerDoc_);
        layerDoc_->setNormalizedValue(&owner, id, 0, value);
    }
    int32_t result = 0;
    if (setAssignedTarget(id, value, result)) return result;
    sendParameterToProcessor(id, value);
    return 0;
}

// State

bool SynthellePlugController::writeArchive(Brimvale::IBStream& stream) {
    if (layerDoc_ == nullptr) return false;
    // Brings the document up to date with the engine, so that the archive holds the values now
    // playing.
    layerDoc_->syncFromEngine();
    // The instance document's name, if it has one, replaces the name remembered in the context.
    // With both empty no name is stored.
    if (instanceDoc_ != nullptr && !instanceDoc_->getName().isEmpty() && objectContext_ != nullptr)
        objectContext_->setSaveFileName(instanceDoc_->getName());
    auto* tree = new Brimvale::FAttributes;
    bool stored = layerDoc_->storeAttributes(*tree);
    if (stored && objectContext_ != nullptr && !objectContext_->getSaveFileName().isEmpty()) {
        Brimvale::String name(objectContext_->getSaveFileName());
        tree->setString16(kSaveFileNameKey, name.text16());
    }
    if (stored) {
        Brimvale::IBStreamer streamer(&stream);
        stored = Brimvale::FBinArchive(streamer, true).write(*tree);
    }
    // Failures above are carried in `stored` rather than returned, so the tree is released on each
    // path.
    tree->release();
    return stored;
}

tresult SynthellePlugController::writeState(Brimvale::IBStream* stream) {
    if (stream == nullptr) return Brimvale::kInvalidArgument;
    // Built in memory first because the header needs its size. It also means that a failed or
    // oversized archive puts nothing into the stream.
    Brimvale::FMemoryStream archive;
    if (!writeArchive(archive) || archive.getSize() > kMaxStateSize) return -1;
    uint8_t header[16];
    putWord(header, kSynthStateVersion);
    putWord(header + 4, kStateKind);
    putWord(header + 8, kStateMarker);
    // The fourth word completes the 16-byte header. readState() takes 12 bytes first and fetches
    // this word after it has seen the marker.
    putWord(header + 12, uint32_t(archive.getSize()));
    if (!writeExactly(*stream, header, sizeof header)) return -1;
    return writeExactly(*stream, archive.getData(), int32_t(archive.getSize())) ? Brimvale::kResultOk : -1;
}

// Reads the archive into a temporary controller and copies the parameters over once everything has
// been read, so a damaged archive leaves the live layer document as it was.
bool SynthellePlugController::restoreArchive(Brimvale::IBStream& archive, uint32_t version) {
    TemporaryController temporary;
    if (temporary.controller->initialize(hostContext()) != Brimvale::kResultOk) return false;
    VintarroDoc* read = temporary.controller->layerDoc();
    // Has to be set before the attributes are restored, since it affects how an older state is
    // taken in.
    if (version < kLegacyLfoSyncVersion) read->controller()->setLegacyLfoSync(true);
    auto* tree = new Brimvale::FAttributes;
    Brimvale::IBStreamer streamer(&archive);
    bool restored = Brimvale::FBinArchive(streamer, false).read(*tree) && read->restoreAttributes(*tree);
    Brimvale::String name;
    // Fetched before the tree is released; an archive without a name leaves the present one in
    // place.
    const bool named = restored && tree->getString(kSaveFileNameKey, name) && !name.isEmpty();
    tree->release();
    if (!restored) return false;
    DocumentEditOwner owner(layerDoc_);
    copyParameters(*read, *layerDoc_, &owner, owner.undoContext(), nullptr, nullptr, nullptr, nullptr);
    if (named && objectContext_ != nullptr) objectContext_->setSaveFileName(name);
    // The copy changed the document alone; this passes the values on to the engine.
    layerDoc_->pushAllToEngine();
    return true;
}

// Accepts two header layouts. Either the third word is the archive's size, or it is the marker and
// a fourth word holds the size. Everything is checked and read into memory before any document
// changes.
tresult SynthellePlugController::readState(Brimvale::IBStream* stream) {
    if (stream == nullptr) return Brimvale::kInvalidArgument;
    uint8_t header[12];
    if (!readExactly(*stream, header, sizeof header)) return -1;
    const uint32_t version = wordAt(header);
    uint32_t size = wordAt(header + 8);
    // Versions from 0x28000000 on may have the longer header. The marker is tested as well, so a
    // state of such a version with the short header is still read.
    if (size == kStateMarker && version > 0x27FFFFFF) {
        uint8_t word[4];
        if (!readExactly(*stream, word, sizeof word)) return -1;
        size = wordAt(word);
    }
    // Refuses an empty or oversized archive before memory is taken for it, with the same limit
    // that writeState() keeps.
    if (size < 1 || size > kMaxStateSize) return -1;
    // A state that is too old answers kResultFalse, which tells it apart from the -1 of a broken
    // one.
    if (version < kOldestStateVersion) return Brimvale::kResultFalse;
    Brimvale::FMemoryStream archive;
    if (!archive.allocate(size) || !readExactly(*stream, archive.getData(), int32_t(size))) return -1;
    if (layerDoc_ == nullptr) return -1;
    {
        // The block ends before the queues are flushed, so the program is back in its slot by
        // then, also when the restore fails and returns.
        const DetachedSlotProgram detached(instanceDoc_);
        if (!restoreArchive(archive, version)) return -1;
    }
    if (Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr) {
        // As after attaching, the queued values apply first and the table is then made from the
        // processors that resulted.
        engine->flushQueues();
        installPlugParameterTable();
    }
    // Carries the restored name to the instance document, from which the next writeArchive() takes
    // it, so a name survives saving and loading.
    if (instanceDoc_ != nullptr && objectContext_ != nullptr && !objectContext_->getSaveFileName().isEmpty())
        instanceDoc_->setName(objectContext_->getSaveFileName());
    return Brimvale::kResultOk;
}

} // namespace Sonvar
