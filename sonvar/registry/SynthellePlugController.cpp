#include "sonvar/registry/SynthellePlugController.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "brimvale/base/IBStream.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/KmxMessage.h"
#include "sonvar/assignments/ParameterAssignmentsSetDoc.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/ObjectContext.h"
#include "sonvar/registry/SynthProgramBuilder.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/registry/ComponentTokenRegistry.h"
#include "sonvar/registry/SynthModuleDescription.h"

namespace Sonvar {

using Brimvale::tresult;

namespace {

constexpr size_t kEntryBytes = sizeof(uint32_t) + sizeof(double);

void putWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(word >> shift));
}

uint32_t wordAt(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putValue(std::vector<uint8_t>& bytes, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putWord(bytes, uint32_t(bits));
    putWord(bytes, uint32_t(bits >> 32));
}

double valueAt(const uint8_t* p) {
    const uint64_t bits = uint64_t(wordAt(p)) | uint64_t(wordAt(p + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool readExactly(Brimvale::IBStream& stream, void* buffer, int32_t size) {
    int32_t read = 0;
    return stream.read(buffer, size, &read) == Brimvale::kResultOk && read == size;
}

} // namespace

SynthellePlugController::SynthellePlugController()
    : token_(ComponentTokenRegistry::add(static_cast<IPlugComponentState*>(this), kSynthControllerClassId)) {}

SynthellePlugController::~SynthellePlugController() {
    ComponentTokenRegistry::remove(token_);
    if (assignments_ != nullptr) assignments_->release();
    if (instanceDoc_ != nullptr) {
        instanceDoc_->dispose();
        instanceDoc_->release();
    }
    if (objectContext_ != nullptr) objectContext_->release();
    if (processor_ != nullptr) processor_->release();
}

tresult SynthellePlugController::initialize(Brimvale::FUnknown* context) {
    if (instanceDoc_ == nullptr) instanceDoc_ = buildSynthProgramTree();
    if (objectContext_ == nullptr) objectContext_ = new ObjectContext;
    if (assignments_ == nullptr) assignments_ = new ParameterAssignmentsSetDoc;
    return EditControllerEx1::initialize(context);
}

Brimvale::FUnknown* SynthellePlugController::createInstance(void*) {
    return static_cast<Brimvale::Kmx::IEditController*>(new SynthellePlugController());
}

tresult SynthellePlugController::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == IPlugComponentState::iid) return answerInterface(static_cast<IPlugComponentState*>(this), obj);
    return EditControllerEx1::findInterface(iid, obj);
}

tresult SynthellePlugController::connect(Brimvale::Kmx::IConnectionPoint* other) {
    const tresult result = EditControllerEx1::connect(other);
    if (result != Brimvale::kResultOk) return result;
    void* found = nullptr;
    if (other->findInterface(PlugProcessor::kClassId, &found) == Brimvale::kResultOk && found != nullptr) {
        auto* processor = static_cast<PlugProcessor*>(found);
        attach(static_cast<Brimvale::Kmx::IAudioProcessor*>(processor));
        processor->release();
        return Brimvale::kResultOk;
    }
    Brimvale::Kmx::IMessage* message = createMessage();
    if (message == nullptr) message = new Brimvale::Kmx::KmxMessage;
    message->setMessageId(PlugProcessor::kConnectMessage);
    message->attributes()->setInt(PlugProcessor::kControllerAttribute, int64_t(token_));
    other->notify(message);
    message->release();
    return Brimvale::kResultOk;
}

tresult SynthellePlugController::notify(Brimvale::Kmx::IMessage* message) {
    const char* id = message != nullptr ? message->messageId() : nullptr;
    int64_t token = 0;
    if (id != nullptr && std::strcmp(id, PlugProcessor::kConnectMessage) == 0 &&
        message->attributes()->getInt(PlugProcessor::kControllerAttribute, token) == Brimvale::kResultOk) {
        if (Brimvale::FUnknown* peer = ComponentTokenRegistry::find(uint64_t(token), PlugProcessor::kClassId)) {
            attach(peer);
            peer->release();
        }
    }
    return EditControllerEx1::notify(message);
}

void SynthellePlugController::attach(Brimvale::FUnknown* peer) {
    void* found = nullptr;
    if (peer->findInterface(PlugProcessor::kClassId, &found) != Brimvale::kResultOk || found == nullptr) return;
    if (processor_ != nullptr) processor_->release();
    processor_ = static_cast<PlugProcessor*>(found);
    attachDocuments();
}

void SynthellePlugController::attachDocuments() {
    if (objectContext_ == nullptr) return;
    objectContext_->setEngine(processor_->getEngine());
    if (instanceDoc_ != nullptr) {
        instanceDoc_->setObjectContext(nullptr);
        instanceDoc_->setObjectContext(objectContext_);
        processor_->setInstanceProcessor(instanceDoc_->instanceProcessor());
    }
    installPlugParameterTable();
}

void SynthellePlugController::installPlugParameterTable() {
    Engine* engine = objectContext_ != nullptr ? objectContext_->getEngine() : nullptr;
    if (engine != nullptr && assignments_ != nullptr) engine->setPlugParameterTable(assignments_->createPlugParameterTable());
}

tresult SynthellePlugController::terminate() {
    if (assignments_ != nullptr) assignments_->release();
    assignments_ = nullptr;
    // The engine goes with the plug processor: it lets go of the tree first.
    if (processor_ != nullptr) processor_->setInstanceProcessor(nullptr);
    if (instanceDoc_ != nullptr) instanceDoc_->setObjectContext(nullptr);
    if (objectContext_ != nullptr) objectContext_->release();
    objectContext_ = nullptr;
    if (processor_ != nullptr) processor_->release();
    processor_ = nullptr;
    return EditControllerEx1::terminate();
}

Brimvale::Kmx::ParamId SynthellePlugController::fixedRowId(int32_t row) {
    if (row == 0) return kNumVoicesId;
    const int32_t p = row - 1;
    if (p < kSteps * kStepRows)
        return kFirstStepId + Brimvale::Kmx::ParamId(kStepStride * (p / kStepRows) + p % kStepRows + 1);
    return kFirstMidiControllerId + Brimvale::Kmx::ParamId(p - kSteps * kStepRows);
}

bool SynthellePlugController::isFixedRowId(Brimvale::Kmx::ParamId id) {
    if (id == kNumVoicesId) return true;
    if (id >= kFirstStepId && id < kFirstStepId + Brimvale::Kmx::ParamId(kSteps * kStepStride)) {
        const int32_t k = int32_t(id - kFirstStepId) % kStepStride;
        return k >= 1 && k <= kStepRows;
    }
    return id >= kFirstMidiControllerId && id < kFirstMidiControllerId + Brimvale::Kmx::ParamId(kMidiControllers);
}

namespace {

double midiControllerDefault(int32_t controller) {
    constexpr int32_t kMainVolume = 7, kPan = 10, kExpression = 11, kPitchBend = 129;
    if (controller == kMainVolume || controller == kExpression) return 1.0;
    if (controller == kPan || controller == kPitchBend) return 0.5;
    return 0.0;
}

} // namespace

void SynthellePlugController::describeFixedRow(int32_t row, Brimvale::Kmx::ParameterInfo& info) {
    info.id = fixedRowId(row);
    if (info.id >= kFirstMidiControllerId) {
        info.unitId = kMidiControllerUnit;
        info.flags = Brimvale::Kmx::kCanAutomate;
        info.defaultNormalizedValue = midiControllerDefault(int32_t(info.id - kFirstMidiControllerId));
    } else if (info.id == kNumVoicesId) {
        info.flags = Brimvale::Kmx::kIsReadOnly;
    }
}

int32_t SynthellePlugController::parameterCount() {
    return int32_t(values_.size()) - fixedRowsSet_ + kFixedRows;
}

tresult SynthellePlugController::describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) {
    const int32_t others = int32_t(values_.size()) - fixedRowsSet_;
    if (index < 0 || index >= others + kFixedRows) return Brimvale::kResultFalse;
    info = Brimvale::Kmx::ParameterInfo{};
    if (index >= others) {
        describeFixedRow(index - others, info);
        return Brimvale::kResultOk;
    }
    for (const auto& entry : values_) {
        if (isFixedRowId(entry.first)) continue;
        if (index-- == 0) {
            info.id = entry.first;
            break;
        }
    }
    return Brimvale::kResultOk;
}

tresult SynthellePlugController::valueToText(Brimvale::Kmx::ParamId, Brimvale::Kmx::ParamValue value,
                                             char16_t text[128]) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.3f", value);
    const std::u16string wide = ParameterTypeText::fromAscii(digits);
    std::memcpy(text, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    return Brimvale::kResultOk;
}

Brimvale::Kmx::ParamValue SynthellePlugController::normalizedValue(Brimvale::Kmx::ParamId id) {
    const auto found = values_.find(id);
    if (found != values_.end()) return found->second;
    if (id >= kFirstMidiControllerId && isFixedRowId(id)) return midiControllerDefault(int32_t(id - kFirstMidiControllerId));
    return 0.0;
}

tresult SynthellePlugController::setNormalizedValue(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) {
    if (values_.insert_or_assign(id, value).second && isFixedRowId(id)) ++fixedRowsSet_;
    return Brimvale::kResultOk;
}

tresult SynthellePlugController::getState(Brimvale::IBStream* stream) {
    if (stream == nullptr) return Brimvale::kInvalidArgument;
    std::vector<uint8_t> payload;
    putWord(payload, uint32_t(values_.size()));
    for (const auto& [id, value] : values_) {
        putWord(payload, id);
        putValue(payload, value);
    }
    std::vector<uint8_t> bytes;
    putWord(bytes, kSynthStateVersion);
    putWord(bytes, kStateKind);
    putWord(bytes, kStateMarker);
    putWord(bytes, uint32_t(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    int32_t written = 0;
    const tresult result = stream->write(bytes.data(), int32_t(bytes.size()), &written);
    return result == Brimvale::kResultOk && written == int32_t(bytes.size()) ? Brimvale::kResultOk : -1;
}

tresult SynthellePlugController::setState(Brimvale::IBStream* stream) {
    if (stream == nullptr) return Brimvale::kInvalidArgument;
    uint8_t header[12];
    if (!readExactly(*stream, header, sizeof header)) return -1;
    const uint32_t version = wordAt(header);
    uint32_t size = wordAt(header + 8);
    if (size == kStateMarker && version > 0x27FFFFFF) {
        uint8_t word[4];
        if (!readExactly(*stream, word, sizeof word)) return -1;
        size = wordAt(word);
    }
    if (size < 1 || size > kMaxStateSize) return -1;
    if (version < kOldestStateVersion) return Brimvale::kResultFalse;
    std::vector<uint8_t> payload(size);
    if (!readExactly(*stream, payload.data(), int32_t(size)) || size < sizeof(uint32_t)) return -1;
    const uint32_t count = wordAt(payload.data());
    // 64-bit arithmetic: a huge count cannot wrap past the size check.
    if (uint64_t(count) * kEntryBytes > uint64_t(size) - sizeof(uint32_t)) return -1;
    std::map<Brimvale::Kmx::ParamId, double> values;
    const uint8_t* p = payload.data() + sizeof(uint32_t);
    for (uint32_t i = 0; i < count; ++i, p += kEntryBytes)
        values[wordAt(p)] = valueAt(p + sizeof(uint32_t));
    values_ = std::move(values);
    fixedRowsSet_ = 0;
    for (const auto& entry : values_)
        fixedRowsSet_ += isFixedRowId(entry.first) ? 1 : 0;
    return Brimvale::kResultOk;
}

} // namespace Sonvar
