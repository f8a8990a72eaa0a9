/*
 * Ties the controller to the document tree and to a processor that is created once an engine is
 * reachable. The constructor sets up the controller and starts watching, setObjectContext creates
 * or drops the processor, and dispose takes everything down again. State is saved and restored as
 * the controller's parameters under one key. The document also observes the resonator insert and
 * the first zone: a waveform change in the resonator is copied to the synth's parameter, and a
 * matrix source that newly names an arpeggio controller receives that controller's polarity.
 */
#include "sonvar/registry/VintarroDoc.h"

#include <cmath>
#include <cstring>

#include "brimvale/base/FAttributes.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineContext.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/DocumentRelay.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/ModuleDocEvents.h"
#include "sonvar/documents/ModuleParams.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/VintarroController.h"
#include "sonvar/registry/VintarroProcessor.h"

namespace Sonvar {

namespace {

constexpr const char* kStateKey = "VintarroDoc";
constexpr const char* kResonatorName = "Resonator";
// The resonator's three LFO waveforms, and the synth's parameters that mirror them.
constexpr int32_t kResonatorLfoWaveform[3] = {110, 120, 130};
// A matrix row's source-data texts ("Info") of sources 1 and 2, the source and polarity fields.
constexpr int32_t kRowSourceInfo[2] = {0x10002, 0x20002};
// Keeps the source group of a row parameter id: 0x20002 becomes 0x20000, to which a field number
// is then added.
constexpr int32_t kRowGroupMask = int32_t(0xFFFF0000);
constexpr int32_t kRowSourceField = 1;
constexpr int32_t kRowPolarityField = 3;
constexpr int32_t kArpControllerSource = 17;
constexpr int32_t kFirstArpControllerNumber = 110;
// Turns a controller number into the id of its polarity parameter, which requires the three
// polarity ids to be consecutive.
constexpr int32_t kArpPolarityOffset = SynthParam::kArpCtrlPolarity[0] - kFirstArpControllerNumber;

// Null as soon as one link of the chain is missing, so the document can be built without callbacks
// or a loaded bank.
IProgramDoc* firstProgram(IPlugParametersCallbacks* callbacks) {
    IInstanceDoc* instance = callbacks != nullptr ? callbacks->getInstanceDoc() : nullptr;
    IBankDoc* bank = instance != nullptr ? instance->getBank() : nullptr;
    return bank != nullptr ? bank->getProgram(0) : nullptr;
}

bool hasName(IObjectDoc* doc, const char* name) {
    Brimvale::String text(doc->getName());
    const char* narrow = text.text8();
    return narrow != nullptr && std::strcmp(narrow, name) == 0;
}

// Takes the first match in insert order; null without a program, a bus or an insert of that name.
IObjectDoc* findResonatorInsert(IProgramDoc* program) {
    IBusDoc* bus = program != nullptr ? program->getBus(0) : nullptr;
    if (bus == nullptr) return nullptr;
    for (int32_t i = 0; i < bus->getInsertCount(); ++i) {
        if (IEffectModuleDoc* insert = bus->getInsert(i); insert != nullptr && hasName(insert, kResonatorName))
            return insert;
    }
    return nullptr;
}

/** The synth's "Resonator LFO" waveform index of the resonator's waveform value. */
int32_t synthLfoWaveform(double resonatorValue) {
    // Values 1 to 7 are looked up: 1 gives 1, both 4 and 5 give 0, and 6 gives 4. Anything outside
    // that range falls back to 0.
    static constexpr int32_t kIndices[] = {1, 2, 3, 0, 0, 4, 5};
    const int32_t k = int32_t(std::lround(resonatorValue)) - 1;
    return k >= 0 && k < 7 ? kIndices[k] : 0;
}

} // namespace

VintarroDoc::VintarroDoc(IPlugParametersCallbacks* callbacks, IObjectContext* context)
    : ParameterProxyImp(nullptr), callbacks_(callbacks), controller_(new VintarroController) {
    controller_->setCallbacks(callbacks);
    leadingParameterCount();
    setModuleController(controller_);
    controller_->setOwner(this);
    controller_->initialize(HostContext::instance()->unknown());
    if (context != nullptr) setObjectContext(context);
    // Looks for the insert and the zone as they stand at this moment; one that is absent stays
    // null and is not watched.
    startObserving();
}

VintarroDoc::~VintarroDoc() {
    // An earlier explicit dispose is fine, since disposed_ turns the second call into a no-op.
    dispose();
}

void VintarroDoc::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // The order counts. Observing ends first, so no event arrives halfway through; the processor
    // is disconnected while the controller is still initialised; then the controller loses its
    // back pointers before it is terminated.
    stopObserving();
    releaseProcessor();
    controller_->setOwner(nullptr);
    controller_->setCallbacks(nullptr);
    controller_->terminate();
    controller_->release(); // the proxy keeps its own reference until it goes
}

Brimvale::tresult VintarroDoc::findInterface(const Brimvale::FUID& iid, void** obj) {
    return answerDocInterface(this, static_cast<IPlugParametersDoc*>(this), iid,
                              {classId, IPlugParametersDoc::iid, IParameterProxy::iid}, obj);
}

int32_t VintarroDoc::leadingParameterCount() {
    // The table index of the first matrix source equals the number of rows in front of it. It is
    // looked up on the first call and kept.
    static const int32_t count = synthParameterIndex(SynthParam::kModSource1);
    return count;
}

// Attachment

bool VintarroDoc::setObjectContext(IObjectContext* context) {
    if (context == ObjectDocImp::getObjectContext(false)) return true;
    Engine* engine = context != nullptr ? context->getEngine() : nullptr;
    // Without an engine the processor has to go before the base switches context.
    if (engine == nullptr) releaseProcessor();
    const bool result = ObjectDocImp::setObjectContext(context);
    // Created after the base has taken the new context. A processor that already exists is kept,
    // so attaching again does not make a second one.
    if (engine != nullptr && processor_ == nullptr) createProcessor(*engine);
    return result;
}

void VintarroDoc::createProcessor(Engine& engine) {
    processor_ = new VintarroProcessor;
    processor_->initialize(&engine.context());
    // The processor is initialised with the engine's context before it is connected.
    ModuleController::connectProcessor(controller_, processor_, &engine);
}

void VintarroDoc::releaseProcessor() {
    if (processor_ == nullptr) return;
    // Disconnected before the reference is given up, while the pointer is still valid. Clearing it
    // afterwards lets setObjectContext create a new processor later.
    controller_->disconnectProcessor(processor_);
    processor_->release();
    processor_ = nullptr;
}

// Persistence

bool VintarroDoc::storeAttributes(Brimvale::FAttributes& tree) {
    // This function owns the new object until it is put into the tree: a failed store releases it
    // here, otherwise it is handed over as owned.
    auto* state = new Brimvale::FAttributes;
    if (!storeParams(controller_, *state, 0, nullptr, nullptr)) {
        state->release();
        return false;
    }
    return tree.setObject(kStateKey, state, Brimvale::FAttributes::kOwned);
}

bool VintarroDoc::restoreAttributes(Brimvale::FAttributes& tree) {
    Brimvale::FAttributes* state = tree.getAttributes(kStateKey);
    // A tree without this key is refused before any parameter is touched.
    if (state == nullptr) return false;
    return restoreParams(controller_, *state, getObjectContext(true));
}

// Announcements

bool VintarroDoc::notifyParamChanged(int32_t id, uint32_t flags) {
    const ParamChangedEvent changed(uint64_t(flags | kAnnouncedFlag), id);
    notify(&changed);
    return true;
}

bool VintarroDoc::notifyParamChangedAt(int32_t id, int32_t, uint32_t flags) {
    return notifyParamChanged(id, flags);
}

void VintarroDoc::postParamChanged(int32_t id, uint32_t flags) {
    notifyParamChanged(id, flags);
}

int32_t VintarroDoc::queueParameterUpdate(int32_t id, uint32_t flags) {
    // Takes a parameter id and converts it to a table index, whereas requestControllerUpdate below
    // expects the index itself.
    return Sonvar::requestControllerUpdate(self(), controller_, controller_->getParameterIndex(id), flags) ? 1 : 0;
}

bool VintarroDoc::requestControllerUpdate(int32_t parameterIndex, uint32_t flags) {
    return Sonvar::requestControllerUpdate(self(), controller_, parameterIndex, flags);
}

void VintarroDoc::notifyParameterChanged(int32_t parameterId, uint32_t flags) {
    notifyParamChanged(parameterId, flags);
}

// The value is not passed on: the event carries the id and flags, and observers learn that the
// parameter changed, not what it is now.
int32_t VintarroDoc::relayParameterValue(int32_t parameterId, uint32_t flags, double) {
    notifyParamChanged(parameterId, flags);
    return 1;
}

int32_t VintarroDoc::relayParameterData(int32_t parameterId, Brimvale::IBStream*, uint32_t flags) {
    notifyParamChanged(parameterId, flags);
    return 1;
}

int32_t VintarroDoc::getProcessorCount() {
    return processor_ != nullptr ? 1 : 0;
}

ModuleProcessor* VintarroDoc::getProcessor(int32_t index) {
    return index == 0 ? processor_ : nullptr;
}

// The controller's requests

void VintarroDoc::buildAssignments(ParameterAssignmentsSetDoc* set) {
    controller_->buildAssignments(set);
}

void VintarroDoc::syncFromEngine() {
    controller_->syncFromEngine();
}

void VintarroDoc::pushAllToEngine() {
    controller_->pushAllToEngine();
}

// Watching the insert and the zone

void VintarroDoc::startObserving() {
    IProgramDoc* program = firstProgram(callbacks_);
    if ((resonator_ = findResonatorInsert(program)) != nullptr) resonator_->addObserver(this);
    if ((zone_ = program != nullptr ? program->getZone(0) : nullptr) != nullptr) zone_->addObserver(this);
}

// Each pointer is cleared after its observer is removed, so a repeated call does nothing.
void VintarroDoc::stopObserving() {
    if (resonator_ != nullptr) resonator_->removeObserver(this);
    if (zone_ != nullptr) zone_->removeObserver(this);
    resonator_ = nullptr;
    zone_ = nullptr;
}

int32_t VintarroDoc::notify(void* subject, const Brimvale::SubjectEvent* event) {
    if (event == nullptr) return 0;
    // The null tests on resonator_ and zone_ below keep an event with a null subject from matching
    // a pointer that has been cleared.
    const int32_t type = event->getType();
    if (type == Brimvale::SubjectEvent::kDeleted) {
        auto* gone = static_cast<IObjectDoc*>(subject);
        // Forgetting the pointer here keeps stopObserving from calling into an object that is
        // gone.
        if (gone == resonator_) resonator_ = nullptr;
        if (gone == zone_) zone_ = nullptr;
        if (gone != nullptr) gone->removeObserver(this);
    } else if (type == ParamChangedEvent::kKind && subject == resonator_ && resonator_ != nullptr) {
        onResonatorParamChanged(static_cast<const ParamChangedEvent*>(event)->id);
    } else if (type == MatrixRowEvent::kParamChanged && subject == zone_ && zone_ != nullptr) {
        const auto* row = static_cast<const MatrixRowEvent*>(event);
        onMatrixRowParamChanged(row->row, row->detail);
    }
    return 0;
}

void VintarroDoc::onResonatorParamChanged(int32_t id) {
    auto* module = docAs<IKmxModuleDoc>(resonator_);
    // The insert was found by its display name, so its class id is checked before its parameter
    // ids are taken for the resonator's.
    if (module == nullptr || module->getProcessorClassId() != kResonatorProcessorClassId) return;
    int32_t lfo = 0;
    while (lfo < 3 && kResonatorLfoWaveform[lfo] != id) ++lfo;
    // A count of 3 means that the id is none of the three waveforms.
    if (lfo == 3) return;
    auto* parameters = dynamic_cast<ParameterProxyImp*>(resonator_);
    if (parameters == nullptr) return;
    const int32_t index = synthLfoWaveform(parameters->getParamPlain(id));
    IObjectContext* context = callbacks_ != nullptr ? callbacks_->getObjectContext() : nullptr;
    Engine* engine = context != nullptr ? context->getEngine() : nullptr;
    // A change the engine is handing back from a processor is not sent to the processor again.
    const bool forward = engine == nullptr || engine->getDeliveringParameter() == nullptr;
    static constexpr double kLastWaveform = 5; // "Sine" .. "S&H2"
    // The index is divided down to the normalized range: resonator value 6 becomes index 4 and
    // then 0.8. Side 0 still stores the value but takes the document writer's path instead of the
    // processor callback.
    controller_->setParameter(SynthParam::kResoLfoWaveform[lfo], forward ? VintarroController::kHostSide : 0,
                              index / kLastWaveform);
}

void VintarroDoc::onMatrixRowParamChanged(int32_t row, int32_t id) {
    // Reacting to the two text fields alone also prevents a loop, because the polarity written at
    // the end changes a different field of the same row.
    if (id != kRowSourceInfo[0] && id != kRowSourceInfo[1]) return;
    auto* zone = docAs<IZoneDoc>(zone_);
    ModulationMatrixDoc* matrix = zone != nullptr ? zone->getModulationMatrix() : nullptr;
    ModulationMatrixRowDoc* rowDoc = matrix != nullptr ? matrix->getRow(row) : nullptr;
    if (rowDoc == nullptr) return;
    // For id 0x20002 the group is 0x20000, so the source is read from 0x20001 and the polarity
    // goes to 0x20003.
    const int32_t group = id & kRowGroupMask;
    if (std::lround(rowDoc->getParamPlain(group | kRowSourceField)) != kArpControllerSource) return;
    Brimvale::String info;
    int32_t number = 0;
    // Text that cannot be read or holds no number leaves the row as it is.
    if (rowDoc->getParamString(id, info) != 0 || !info.scanInt32(number)) return;
    if (number < kFirstArpControllerNumber || number > kFirstArpControllerNumber + 2) return;
    // Number 111 selects the second polarity parameter. The controller's
    // applyArpControllerPolarity handles the opposite case, in which the polarity changes while
    // the sources stay.
    const double polarity = controller_->normalizedValue(Brimvale::Kmx::ParamId(number + kArpPolarityOffset));
    setDocParameter(rowDoc, group | kRowPolarityField, polarity);
}

} // namespace Sonvar
