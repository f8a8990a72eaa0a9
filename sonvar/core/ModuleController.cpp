/*
 * Keeps the parameter values of one module on the controller side and moves them between host,
 * owner and connected processors. Values live either in a flat cell array or in per-group blocks
 * that controllers share and split on the first write, so reads go through getParamEntryPtr and
 * writes through getParamValuePtr. Cells exist after initialize, which may also set up a reference
 * controller whose blocks the others start from. An edit changes its cell first and then reaches
 * onValueChanged, which leaves it to the owner's batch or forwards it at once. Block counts and
 * the pool are changed under the parameter set's lock when a block is released or interned.
 */
#include "sonvar/core/ModuleController.h"

#include <cstring>

#include "brimvale/base/Binding/Value.h"
#include "brimvale/base/FMemoryStream.h"
#include "brimvale/sdk/host/IAttributeList.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/kmx/IEditHandler.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ModuleStateStream.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/documents/PendingControllerUpdate.h"

namespace Sonvar {

namespace {

/** A copy of `source` with the same bytes (one reference), or null. */
UDataValueBase* controllerCloneData(UDataValueBase* source) {
    // The size is clamped at 0 before it becomes a size_t, so a negative answer gives an empty
    // buffer. When getData fails the copy is still returned, in the state createEmpty left it.
    if (source == nullptr) return nullptr;
    UDataValueBase* copy = source->createEmpty();
    if (copy == nullptr) return nullptr;
    std::vector<uint8_t> bytes(size_t(std::max(source->getDataSize(), 0)));
    if (source->getData(bytes.data())) copy->setData(bytes.data(), int32_t(bytes.size()));
    return copy;
}

void controllerReleaseData(UDataValueBase* value) {
    if (value != nullptr) value->release();
}

} // namespace

// Construction

ModuleController::ModuleController() = default;

ModuleController::ModuleController(const Brimvale::FUID& classId, int32_t count, const ParameterDef* defs,
                                   IMultiProcessor* owner) {
    setParameterTable(classId, count, defs, owner);
}

// The definition array is kept by pointer, not copied, so it has to outlive the controller. The
// set bound here supplies the lock, the id lookup and the group layout that the cell code relies
// on, so it has to be in place before buildValueCells.
void ModuleController::setParameterTable(const Brimvale::FUID& classId, int32_t count, const ParameterDef* defs,
                                         IMultiProcessor* owner) {
    parameterCount_ = count;
    parameterDefs_ = defs;
    owner_ = owner;
    parameterSet_ = ParameterSet::bind(classId, defs, count);
}

// A call from a destructor runs this class's own terminate, not an override. The cells go while
// parameterSet_ is still usable, because releasing blocks needs its lock and its group layout.
ModuleController::~ModuleController() {
    if (hostContext_ != nullptr) terminate();
    releaseCells();
    delete pendingUpdate_;
    for (auto* peer : peers_) peer->release();
    if (referenceController_ != nullptr) referenceController_->release();
}

// Each answer casts to the asked interface first, because with several base classes each base can
// sit at a different address and the caller gets an untyped pointer. Unknown ids go on to FObject.
Brimvale::tresult ModuleController::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    if (asked == Brimvale::Kmx::IEditController::iid || asked == Brimvale::Kmx::IPluginBase::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IEditController*>(this), obj);
    if (asked == Brimvale::Kmx::IPlugController::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IPlugController*>(this), obj);
    if (asked == Brimvale::Kmx::IConnectionPoint::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IConnectionPoint*>(this), obj);
    if (asked == IEditControllerEx::iid) return answerInterface(static_cast<IEditControllerEx*>(this), obj);
    return FObject::findInterface(asked, obj);
}

Brimvale::tresult ModuleController::findValueByTitle(const char*, Brimvale::Binding::IValue2**) {
    return Brimvale::kNotImplemented;
}

Brimvale::tresult ModuleController::valueChanged(Brimvale::Binding::IValue2*, int32_t index) {
    return publishParameterValue(index);
}

// Created on first use. The controller owns the object and deletes it in its destructor, so
// callers must not delete what they get.
PendingControllerUpdate& ModuleController::pendingUpdate() {
    if (pendingUpdate_ == nullptr) pendingUpdate_ = new PendingControllerUpdate;
    return *pendingUpdate_;
}

void ModuleController::setReferenceController(ModuleController* reference) {
    // The new reference is taken before the old one is dropped, so passing the controller already
    // held cannot destroy it in between.
    if (reference != nullptr) reference->retain();
    if (referenceController_ != nullptr) referenceController_->release();
    referenceController_ = reference;
}

// Cells

bool ModuleController::isData(int32_t index) const {
    // There is no range check here, so callers pass an index already known to lie in 0 to
    // parameterCount_ - 1. The answer also decides which member of a cell is valid, data or value.
    return (parameterDefs_[index].flags & ParameterDef::kDataValued) != 0;
}

// Returns a fresh value carrying one reference for the caller, or null when the definition makes
// none or the object is not a data value. findInterface adds a reference for its answer, so
// releasing the created object leaves exactly that one, or destroys the object when the interface
// is refused.
UDataValueBase* ModuleController::newDataValue(int32_t index) const {
    Brimvale::Binding::Value* value = parameterDefs_[index].createValue();
    if (value == nullptr) return nullptr;
    void* found = nullptr;
    Brimvale::FUnknown* unknown = static_cast<Brimvale::CmObject*>(value);
    const bool answered = unknown->findInterface(UDataValueBase::iid, &found) == Brimvale::kResultOk;
    unknown->release();
    return answered ? static_cast<UDataValueBase*>(found) : nullptr;
}

ValueBlock* ModuleController::newDefaultBlock(int32_t slot) const {
    const ParameterGroup& layout = parameterSet_->slotGroup(slot);
    auto* block = new ValueBlock(layout.count);
    for (int32_t i = 0; i < layout.count; ++i) {
        // A slot covers a run of consecutive parameters. With firstIndex 10 and count 3, cells 0,
        // 1 and 2 hold parameters 10, 11 and 12.
        const int32_t index = layout.firstIndex + i;
        if (isData(index))
            block->cells[size_t(i)].data = newDataValue(index);
        else
            block->cells[size_t(i)].value = parameterDefs_[index].defaultNormalized;
    }
    return block;
}

// Data values are cloned rather than shared, because releaseBlock releases the data of each block
// it destroys. Plain numbers are copied with the cell.
ValueBlock* ModuleController::copyBlock(int32_t slot, const ValueBlock* source) const {
    const ParameterGroup& layout = parameterSet_->slotGroup(slot);
    auto* block = new ValueBlock(layout.count);
    for (int32_t i = 0; i < layout.count; ++i) {
        if (isData(layout.firstIndex + i))
            block->cells[size_t(i)].data = controllerCloneData(source->cells[size_t(i)].data);
        else
            block->cells[size_t(i)] = source->cells[size_t(i)];
    }
    return block;
}

// Call with the parameter set's lock held, as the callers here do. A block with other holders just
// loses one count, for example from 3 to 2. The last holder destroys it together with its data
// values.
void ModuleController::releaseBlock(int32_t slot, ValueBlock* block) {
    if (block->refCount.load(std::memory_order_acquire) != 1) {
        block->refCount.fetch_sub(1, std::memory_order_acq_rel);
        return;
    }
    // An interned block leaves the pool before it is deleted, otherwise the pool would go on
    // offering a dangling pointer.
    if (block->pool != nullptr) parameterSet_->forget(block);
    const ParameterGroup& layout = parameterSet_->slotGroup(slot);
    for (int32_t i = 0; i < layout.count; ++i) {
        if (isData(layout.firstIndex + i)) controllerReleaseData(block->cells[size_t(i)].data);
    }
    delete block;
}

// Does nothing without a parameter set or when cells already exist, so a repeated call keeps the
// current values. Cells start from the reference controller when it has matching storage and from
// the definitions' defaults otherwise.
void ModuleController::buildValueCells() {
    if (parameterSet_ == nullptr || hasCells()) return;
    ModuleController* reference = referenceController_;
    if (isGrouped()) {
        const int32_t slots = parameterSet_->slotCount();
        blocks_ = new ValueBlock*[size_t(slots)];
        for (int32_t slot = 0; slot < slots; ++slot) {
            if (reference != nullptr && reference->blocks_ != nullptr) {
                // Sharing costs one count and no copy. The block stays common until one of its
                // holders writes through getParamValuePtr.
                blocks_[slot] = reference->blocks_[slot];
                blocks_[slot]->refCount.fetch_add(1, std::memory_order_acq_rel);
            } else {
                blocks_[slot] = newDefaultBlock(slot);
            }
        }
        // In grouped mode cells_ merely marks the storage as present and must not be indexed as
        // cells. That is why the accessors test blocks_ before they touch cells_, and releaseCells
        // frees the table through blocks_.
        cells_ = reinterpret_cast<ValueCell*>(blocks_);
        return;
    }
    // The count is raised to at least 1, so a table of 0 parameters still gets an allocation and
    // hasCells can tell that the build has run.
    cells_ = new ValueCell[size_t(std::max(parameterCount_, 1))];
    // A flat controller copies cell by cell, so the reference has to be flat too; the cells_
    // pointer of a grouped one is really its block table.
    const bool copying = reference != nullptr && reference->hasCells() && !reference->isGrouped();
    for (int32_t i = 0; i < parameterCount_; ++i) {
        if (copying)
            cells_[i] = isData(i) ? ValueCell{.data = controllerCloneData(reference->cells_[i].data)} : reference->cells_[i];
        else if (isData(i))
            cells_[i].data = newDataValue(i);
        else
            cells_[i].value = parameterDefs_[i].defaultNormalized;
    }
}

void ModuleController::releaseCells() {
    if (!hasCells()) return;
    if (blocks_ != nullptr) {
        // Other controllers may hold the same blocks, so the whole walk runs under the set's lock.
        // The pointer table belongs to this controller alone and is deleted after unlocking.
        Brimvale::Base::Thread::FLock& lock = parameterSet_->lock();
        lock.lock();
        for (int32_t slot = 0; slot < parameterSet_->slotCount(); ++slot) releaseBlock(slot, blocks_[slot]);
        lock.unlock();
        delete[] blocks_;
    } else {
        for (int32_t i = 0; i < parameterCount_; ++i) {
            if (isData(i)) controllerReleaseData(cells_[i].data);
        }
        delete[] cells_;
    }
    blocks_ = nullptr;
    cells_ = nullptr;
}

// Read access that never splits a shared block. Null means an index out of range or cells not
// built yet, which cellValue turns into 0.0 and cellData into null. Do not write through the
// result, since the block may belong to other controllers too.
const ValueCell* ModuleController::getParamEntryPtr(int32_t index) const {
    if (index < 0 || index >= parameterCount_ || !hasCells()) return nullptr;
    if (blocks_ == nullptr) return &cells_[index];
    int32_t slot = 0;
    int32_t position = 0;
    parameterSet_->locate(index, slot, position);
    return &blocks_[slot]->cells[size_t(position)];
}

// Write access, with copy on write for grouped storage. If three controllers share a block, the
// caller's controller gets its own copy and the old block drops from 3 holders to 2. Pointers read
// earlier from getParamEntryPtr may then refer to the old block, so fetch them again after this
// call.
ValueCell* ModuleController::getParamValuePtr(int32_t index) {
    if (index < 0 || index >= parameterCount_ || !hasCells()) return nullptr;
    if (blocks_ == nullptr) return &cells_[index];
    int32_t slot = 0;
    int32_t position = 0;
    parameterSet_->locate(index, slot, position);
    ValueBlock* block = blocks_[slot];
    Brimvale::Base::Thread::FLock& lock = parameterSet_->lock();
    if (block->refCount.load(std::memory_order_acquire) == 1) {
        // The pool finds its blocks by their values: one written in place leaves it first (the
        // next adoption interns it again), or the pool kept it after its deletion.
        if (block->pool != nullptr) {
            lock.lock();
            parameterSet_->forget(block);
            lock.unlock();
        }
        return &block->cells[size_t(position)];
    }
    // The copy is made while this controller still holds its count on the old block, so the source
    // cannot vanish during copying. The table points to the copy before that count is given up.
    ValueBlock* copy = copyBlock(slot, block);
    blocks_[slot] = copy;
    lock.lock();
    releaseBlock(slot, block);
    lock.unlock();
    return &copy->cells[size_t(position)];
}

const ValueBlock* ModuleController::blockAt(int32_t slot) const {
    if (blocks_ == nullptr || slot < 0 || slot >= parameterSet_->slotCount()) return nullptr;
    return blocks_[slot];
}

double ModuleController::cellValue(int32_t index) const {
    const ValueCell* cell = getParamEntryPtr(index);
    return cell != nullptr ? cell->value : 0.0;
}

UDataValueBase* ModuleController::cellData(int32_t index) const {
    const ValueCell* cell = getParamEntryPtr(index);
    return cell != nullptr ? cell->data : nullptr;
}

// Replaces private blocks with equal ones from the pool, so controllers with the same values share
// memory. Flat storage has nothing to share and returns at once.
void ModuleController::adoptSharedValues() {
    if (blocks_ == nullptr) return;
    Brimvale::Base::Thread::FLock& lock = parameterSet_->lock();
    lock.lock();
    for (int32_t slot = 0; slot < parameterSet_->slotCount(); ++slot) {
        ValueBlock* block = blocks_[slot];
        // Blocks already in the pool need no second entry, and blocks with several holders are
        // shared already.
        if (block->pool != nullptr || block->refCount.load(std::memory_order_acquire) > 1) continue;
        ValueBlock* shared = parameterSet_->intern(slot, block);
        // Getting the same block back means it is now the pooled one and stays in place. Otherwise
        // the table switches to the pool's block and the private one, whose count is 1, is
        // destroyed.
        if (shared == block) continue;
        blocks_[slot] = shared;
        releaseBlock(slot, block);
    }
    lock.unlock();
}

// Lifecycle

Brimvale::tresult ModuleController::initialize(Brimvale::FUnknown* context) {
    // A second call while a context is held is refused, so the first context's reference is not
    // overwritten. terminate clears the context and makes a new call possible.
    if (hostContext_ != nullptr) return Brimvale::kResultFalse;
    hostContext_ = context;
    if (hostContext_ != nullptr) hostContext_->retain();
    if (parameterSet_ == nullptr || !usesReferenceController()) {
        buildValueCells();
        return Brimvale::kResultOk;
    }
    Brimvale::Base::Thread::FLock& registry = ParameterSet::registryLock();
    // The lock covers both the search and the creation. If it were dropped between them, two
    // controllers starting together could each find no reference and each create one.
    registry.lock();
    if (ModuleController* reference = parameterSet_->referenceController(); reference != nullptr) {
        setReferenceController(reference);
        // The reference controller is retained by now, so it stays alive and the cells can be
        // built outside the lock.
        registry.unlock();
        buildValueCells();
        return Brimvale::kResultOk;
    }
    createReferenceController();
    registry.unlock();
    return Brimvale::kResultOk;
}

// Runs under the registry lock taken by initialize. The reference gets no owner, so onValueChanged
// returns at once for it and nothing it stores is forwarded.
void ModuleController::createReferenceController() {
    auto* reference = new ModuleController(parameterSet_->classId(), parameterCount_, parameterDefs_, nullptr);
    reference->buildValueCells();
    parameterSet_->setReferenceController(reference);
    // The member takes its own reference, so the one from creation can be dropped. It has to be
    // set before buildValueCells, which reads it to share or copy the reference's values.
    setReferenceController(reference);
    reference->release();
    buildValueCells();
    Brimvale::FMemoryStream state;
    // The first controller's state becomes the reference's values. The stream is rewound because
    // writing leaves its position at the end.
    if (writeComponentState(&state) == Brimvale::kResultOk) {
        state.rewind();
        reference->applyComponentState(&state);
    }
    // Interning waits until the state is applied, since a block written afterwards would have to
    // leave the pool again.
    if (internsValueBlocks()) reference->adoptSharedValues();
}

// Gives up the host objects but keeps the cells, so values stay readable afterwards. Calling it
// twice is harmless because both pointers are cleared.
Brimvale::tresult ModuleController::terminate() {
    if (editHandler_ != nullptr) editHandler_->release();
    editHandler_ = nullptr;
    if (hostContext_ != nullptr) hostContext_->release();
    hostContext_ = nullptr;
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::setEditHandler(Brimvale::Kmx::IEditHandler* handler) {
    // Retaining first keeps the handler alive when the same one is set again.
    if (handler != nullptr) handler->retain();
    if (editHandler_ != nullptr) editHandler_->release();
    editHandler_ = handler;
    return Brimvale::kResultOk;
}

// Lookups and texts

int32_t ModuleController::getParameterIndex(int32_t id) const {
    // Before a table is set the answer is -1, which callers treat like an unknown id.
    return parameterSet_ != nullptr ? parameterSet_->indexOf(id) : -1;
}

int32_t ModuleController::getParameterId(int32_t index) const {
    return index >= 0 && index < parameterCount_ ? parameterDefs_[index].id : -1;
}

Brimvale::tresult ModuleController::describeParameter(int32_t index, Brimvale::Kmx::ParameterInfo& info) {
    if (index < 0 || index >= parameterCount_) return Brimvale::kInvalidArgument;
    parameterDefs_[index].describeParameter(info);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::describeParameterShort(int32_t index, Brimvale::Kmx::ParameterInfo& info) {
    if (index < 0 || index >= parameterCount_) return Brimvale::kInvalidArgument;
    parameterDefs_[index].describeParameterNumbers(info);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::valueToText(Brimvale::Kmx::ParamId id, double value, char16_t text[128]) {
    const int32_t index = getParameterIndex(int32_t(id));
    if (index < 0 || (parameterDefs_[index].flags & kNoText) != 0) return Brimvale::kInvalidArgument;
    // The buffer holds 128 units and the formatter is given 127, so the last one is reserved for
    // the terminator. It is written again after formatting in case the formatter touched it.
    text[127] = 0;
    if (!isData(index)) {
        const ParameterType* type = parameterDefs_[index].type;
        if (type == nullptr || !type->toString(value, text, 127)) return Brimvale::kInvalidArgument;
        text[127] = 0;
        return Brimvale::kResultOk;
    }
    // A data value's text is its bytes as zero-terminated UTF-16.
    UDataValueBase* data = cellData(index);
    if (data == nullptr) return Brimvale::kInvalidArgument;
    std::vector<uint8_t> bytes(size_t(std::max(data->getDataSize(), 0)));
    if (!data->getData(bytes.data())) return Brimvale::kInvalidArgument;
    // At most 127 units are copied and an odd last byte is dropped. 300 bytes make 150 units, of
    // which 127 are copied and text[127] ends the string; 7 bytes make 3 units.
    const size_t units = std::min<size_t>(bytes.size() / 2, 127);
    std::memcpy(text, bytes.data(), units * 2);
    text[units] = 0;
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::textToValue(Brimvale::Kmx::ParamId id, const char16_t* text, double& value) {
    const int32_t index = getParameterIndex(int32_t(id));
    if (index < 0 || text == nullptr) return Brimvale::kInvalidArgument;
    const ParameterType* type = parameterDefs_[index].type;
    if (type == nullptr || !type->fromString(text, value)) return Brimvale::kInvalidArgument;
    return Brimvale::kResultOk;
}

double ModuleController::normalizedToPlain(Brimvale::Kmx::ParamId id, double value) {
    const int32_t index = getParameterIndex(int32_t(id));
    // An unknown id or a parameter without a type hands the input back unchanged, so the caller
    // cannot tell this from a real conversion.
    if (index < 0 || parameterDefs_[index].type == nullptr) return value;
    return parameterDefs_[index].type->toPlain(value);
}

double ModuleController::plainToNormalized(Brimvale::Kmx::ParamId id, double plain) {
    const int32_t index = getParameterIndex(int32_t(id));
    if (index < 0 || parameterDefs_[index].type == nullptr) return plain;
    return parameterDefs_[index].type->toNormalized(plain);
}

Brimvale::tresult ModuleController::setValueFromText(int32_t id, const char16_t* text) {
    const int32_t index = getParameterIndex(id);
    // An unknown id is ignored and counts as success, whereas text that does not parse is an
    // error.
    if (index < 0) return Brimvale::kResultOk;
    const ParameterType* type = parameterDefs_[index].type;
    double value = 0;
    if (type == nullptr || !type->fromExactString(text, value)) return Brimvale::kInvalidArgument;
    // An equal value is not set again, which spares the owner a notification.
    if (value != cellValue(index)) setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
    return Brimvale::kResultOk;
}

// Edits

double ModuleController::normalizedValueAt(int32_t id, int32_t peer) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return 0.0;
    // A live parameter can change on the processor's side, so its cell is refreshed from the given
    // peer before it is read. If that peer has no processor, the last stored value is returned.
    if ((parameterDefs_[index].flags & kLive) != 0) refreshFromPeer(index, peer);
    return cellValue(index);
}

Brimvale::tresult ModuleController::setNormalizedValueAt(int32_t id, uint32_t flags, double value) {
    const int32_t index = getParameterIndex(id);
    // Data values cannot be set by number; they come in as streams through setParamData.
    if (index < 0 || isData(index)) return Brimvale::kInvalidArgument;
    ValueCell* cell = getParamValuePtr(index);
    if (cell == nullptr) return Brimvale::kInvalidArgument;
    cell->value = value;
    onValueChanged(index, false, flags);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::publishParameterValue(int32_t index) {
    if (index < 0 || index >= parameterCount_) return Brimvale::kInvalidArgument;
    if (editHandler_ != nullptr)
        editHandler_->performEdit(Brimvale::Kmx::ParamId(parameterDefs_[index].id), cellValue(index));
    onValueChanged(index, false, 0);
    return Brimvale::kResultOk;
}

void ModuleController::onValueChanged(int32_t index, bool force, uint32_t flags) {
    if (owner_ == nullptr) return;
    // When the owner answers true it has taken the change over and nothing is forwarded now. With
    // force the owner is not even asked, because the test stops at its first operand.
    if (force || !owner_->requestControllerUpdate(index, flags)) forwardValue(index, flags);
}

// Needs a non-null owner, which onValueChanged has checked. Returns -1 when a data value is
// missing or cannot be written, otherwise 0.
int32_t ModuleController::forwardValue(int32_t index, uint32_t flags) {
    const ParameterDef& def = parameterDefs_[index];
    if ((def.flags & (kReadOnly | kNotStored | kAlwaysForward)) != 0) flags |= kTransient;
    // A read-only parameter is announced by id alone, without its value, and never relayed as an
    // edit.
    if ((def.flags & kReadOnly) != 0) {
        owner_->notifyParameterChanged(def.id, flags);
        return 0;
    }
    if (!isData(index)) {
        owner_->relayParameterValue(def.id, flags, cellValue(index));
        return 0;
    }
    UDataValueBase* data = cellData(index);
    auto* stream = new Brimvale::FMemoryStream;
    const bool written = data != nullptr && data->writeToStream(stream);
    if (written) owner_->relayParameterData(def.id, stream, flags);
    // Drops the creation reference whether or not the data was relayed. A receiver that keeps the
    // stream needs a reference of its own.
    stream->release();
    return written ? 0 : -1;
}

// Data values

UDataValueBase* ModuleController::findParameterValue(int32_t id) {
    const int32_t index = getParameterIndex(id);
    return index >= 0 ? newDataValue(index) : nullptr;
}

int32_t ModuleController::setDataValue(int32_t index, Brimvale::IBStream* stream) {
    UDataValueBase* value = newDataValue(index);
    if (value == nullptr) return -1;
    // The stream is read into a new value before the cell is touched, so a failed read leaves the
    // old value in place.
    if (!value->readFromStream(stream)) {
        value->release();
        return -1;
    }
    // This may split a shared block, so the cell must be fetched before the exchange; otherwise
    // the new data would appear in every controller sharing the block.
    ValueCell* cell = getParamValuePtr(index);
    if (cell == nullptr) {
        value->release();
        return -1;
    }
    auto* slot = reinterpret_cast<std::atomic<UDataValueBase*>*>(&cell->data);
    UDataValueBase* old = slot->load(std::memory_order_acquire);
    // A failed exchange reloads old with the current pointer. The value released afterwards is
    // therefore the one really replaced, even if another thread swapped the cell in the meantime.
    while (!slot->compare_exchange_weak(old, value, std::memory_order_acq_rel)) {
    }
    controllerReleaseData(old);
    return 0;
}

Brimvale::tresult ModuleController::setParamData(int32_t id, Brimvale::IBStream* stream) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    if (!isData(index) || stream == nullptr) return -1;
    if (const int32_t result = setDataValue(index, stream); result != 0) return result;
    onValueChanged(index, false, 0);
    return Brimvale::kResultOk;
}

// Stores like setParamData but tells neither the owner nor a batch about the change.
Brimvale::tresult ModuleController::setParamDataSilently(int32_t id, Brimvale::IBStream* stream) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    if (!isData(index) || stream == nullptr) return -1;
    return setDataValue(index, stream);
}

// The result carries a reference from findInterface, which the caller has to release. Null covers
// an index out of range and a peer that is not a ModuleProcessor.
ModuleProcessor* ModuleController::peerProcessor(int32_t peer) const {
    if (peer < 0 || peer >= peerCount()) return nullptr;
    void* found = nullptr;
    if (peers_[size_t(peer)]->findInterface(ModuleProcessor::iid, &found) != Brimvale::kResultOk) return nullptr;
    return static_cast<ModuleProcessor*>(found);
}

int32_t ModuleController::pullDataValue(int32_t index, ModuleProcessor* processor) {
    Brimvale::FMemoryStream stream;
    if (const int32_t result = processor->getParameterData(parameterDefs_[index].id, &stream); result != 0)
        return result;
    UDataValueBase* current = cellData(index);
    // Equal bytes keep the present object, so an unchanged value neither allocates a new one nor
    // splits a shared block.
    if (current != nullptr && current->compareData(stream.getData(), int32_t(stream.getSize())) == 0) return 0;
    stream.rewind();
    return setDataValue(index, &stream);
}

// Updates the cell without calling onValueChanged, since the value comes from the processor and
// need not be sent back. A peer without a processor counts as success and leaves the cell alone.
int32_t ModuleController::refreshFromPeer(int32_t index, int32_t peer) {
    ModuleProcessor* processor = peerProcessor(peer);
    if (processor == nullptr) return 0;
    int32_t result = 0;
    if (isData(index)) {
        result = pullDataValue(index, processor);
    } else {
        const double value = processor->getParameterValue(parameterDefs_[index].id);
        if (value != cellValue(index) && hasCells()) getParamValuePtr(index)->value = value;
    }
    processor->release();
    return result;
}

int32_t ModuleController::refreshLiveValues() {
    if (peers_.empty()) return 0;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        // Passes parameters that are live and also stored. With both flags set the masked result
        // differs from kLive, and with neither it is 0, so both cases are skipped.
        if ((parameterDefs_[i].flags & (kLive | kNotStored)) != kLive) continue;
        if (const int32_t result = refreshFromPeer(i, 0); result != 0) return result;
    }
    return 0;
}

Brimvale::tresult ModuleController::getParamDataAt(int32_t id, Brimvale::IBStream* stream, int32_t peer) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    // A live value is read from the processor straight into the caller's stream. If there is no
    // processor or it reports an error, the stored value below is used instead.
    if ((parameterDefs_[index].flags & kLive) != 0 && stream != nullptr) {
        if (ModuleProcessor* processor = peerProcessor(peer); processor != nullptr) {
            const int32_t read = processor->getParameterData(id, stream);
            processor->release();
            if (read == 0) {
                auto* memory = Brimvale::FObject::castTo(stream);
                auto* bytes = dynamic_cast<Brimvale::FMemoryStream*>(memory);
                UDataValueBase* current = cellData(index);
                // Comparing needs direct access to the bytes, which a memory stream offers. Any
                // other kind of stream counts as different.
                const bool same = bytes != nullptr && current != nullptr &&
                                  current->compareData(bytes->getData(), int32_t(bytes->getSize())) == 0;
                if (memory != nullptr) memory->release();
                return same ? 0 : setDataValue(index, stream);
            }
        }
    }
    if (!isData(index)) return -1;
    UDataValueBase* data = cellData(index);
    return data != nullptr && stream != nullptr && data->writeToStream(stream) ? 0 : -1;
}

bool ModuleController::isAtDefault() {
    ModuleController* reference = referenceController_;
    // Without a reference there is nothing to compare data values with, so the answer is false
    // even if every number is at its default.
    if (reference == nullptr) return false;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        if (!isData(i)) {
            if (cellValue(i) != parameterDefs_[i].defaultNormalized) return false;
        } else if (cellData(i) != nullptr && !dataEqualsReference(i, reference)) {
            return false;
        }
    }
    return true;
}

bool ModuleController::dataEqualsReference(int32_t index, ModuleController* reference) {
    UDataValueBase* own = cellData(index);
    UDataValueBase* theirs = reference->cellData(index);
    // Two missing values are equal; one missing value is a difference.
    if (own == nullptr || theirs == nullptr) return own == theirs;
    return own->compareValue(theirs) == 0;
}

// Connections

Brimvale::tresult ModuleController::connect(Brimvale::Kmx::IConnectionPoint* peer) {
    if (peer == nullptr) return Brimvale::kInvalidArgument;
    // A peer is listed once and holds one reference, so a single disconnect is enough to undo any
    // number of connect calls.
    if (std::find(peers_.begin(), peers_.end(), peer) != peers_.end()) return Brimvale::kResultFalse;
    peer->retain();
    peers_.push_back(peer);
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::disconnect(Brimvale::Kmx::IConnectionPoint* peer) {
    if (peer == nullptr) return Brimvale::kInvalidArgument;
    auto found = std::find(peers_.begin(), peers_.end(), peer);
    if (found == peers_.end()) return Brimvale::kResultFalse;
    // The entry leaves the list before the reference is dropped, because the release may destroy
    // the peer.
    peers_.erase(found);
    peer->release();
    return Brimvale::kResultOk;
}

Brimvale::tresult ModuleController::notify(Brimvale::Kmx::IMessage* message) {
    if (message == nullptr) return Brimvale::kInvalidArgument;
    const char* messageId = message->messageId();
    if (messageId == nullptr || std::strcmp(messageId, "ParameterChanged") != 0) return Brimvale::kResultOk;
    int64_t id = -1;
    // The message names just the parameter; its value is then fetched from the first peer. Without
    // the attribute the id stays -1.
    if (Brimvale::Kmx::IAttributeList* attributes = message->attributes(); attributes != nullptr)
        attributes->getInt("id", id);
    if (peers_.empty()) return Brimvale::kResultFalse;
    if (ModuleProcessor* processor = peerProcessor(0); processor != nullptr) {
        // An unknown id (also the -1 of a message without one) changes nothing.
        if (getParameterIndex(int32_t(id)) >= 0)
            setNormalizedValue(Brimvale::Kmx::ParamId(id), processor->getParameterValue(int32_t(id)));
        processor->release();
    }
    return Brimvale::kResultFalse;
}

Brimvale::tresult ModuleController::takeProcessorValue(ModuleProcessor* processor, int32_t id,
                                                       Brimvale::IBStream* stream, double value) {
    const int32_t index = getParameterIndex(id);
    if (index < 0) return Brimvale::kInvalidArgument;
    if (isData(index)) {
        // A supplied stream has priority, otherwise the bytes are pulled from the processor. With
        // neither the call fails with -1 and the cell keeps its value.
        const int32_t result = stream != nullptr ? setDataValue(index, stream)
                               : processor != nullptr ? pullDataValue(index, processor)
                                                      : -1;
        if (result != 0) return result;
        onValueChanged(index, false, 0);
        return Brimvale::kResultOk;
    }
    // An unchanged number stops here, so a value the processor merely echoes back triggers no new
    // edit.
    if (value == cellValue(index)) return Brimvale::kResultOk;
    if ((parameterDefs_[index].flags & kReadOnly) == 0) return setNormalizedValue(Brimvale::Kmx::ParamId(id), value);
    ValueCell* cell = getParamValuePtr(index);
    if (cell == nullptr) return Brimvale::kInvalidArgument;
    // Output values bypass an open update batch.
    cell->value = value;
    onValueChanged(index, true, 0);
    return Brimvale::kResultOk;
}

// An initialized processor gets its values directly, before the engine prepares it. One without a
// host context is prepared first and receives them through queueAllValues, which is also the
// fallback when direct sending fails. Without an engine that second route does not run.
void ModuleController::connectProcessor(ModuleController* controller, ModuleProcessor* processor, Engine* engine) {
    if (controller == nullptr || processor == nullptr) return;
    processor->connect(static_cast<Brimvale::Kmx::IConnectionPoint*>(controller));
    controller->connect(static_cast<Brimvale::Kmx::IConnectionPoint*>(processor));
    if (processor->hostContext() != nullptr) {
        const int32_t sent = controller->sendAllValues(processor);
        if (engine != nullptr) engine->prepareProcessor(processor);
        if (sent == 0) return;
    } else if (engine != nullptr) {
        engine->prepareProcessor(processor);
    }
    if (engine != nullptr) controller->queueAllValues(processor, *engine);
}

void ModuleController::disconnectProcessor(ModuleProcessor* processor) {
    if (processor == nullptr) return;
    disconnect(static_cast<Brimvale::Kmx::IConnectionPoint*>(processor));
    processor->disconnect(static_cast<Brimvale::Kmx::IConnectionPoint*>(this));
    // Pending queue entries still point to the processor, so they are removed once both sides have
    // let go of each other.
    if (Engine* engine = processor->engine(); engine != nullptr) engine->removeProcessorFromQueues(processor);
}

// Sends stored parameters, read-only ones included, and stops with -1 at the first data value that
// is missing or cannot be written. Values sent before that stay with the processor, and
// connectProcessor then queues the full set.
int32_t ModuleController::sendAllValues(ModuleProcessor* processor) {
    Brimvale::FMemoryStream stream;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const ParameterDef& def = parameterDefs_[i];
        if ((def.flags & kNotStored) != 0) continue;
        if (!isData(i)) {
            // A value off the default needs the processor's own component first.
            const double value = cellValue(i);
            // At the default the test stops early and prepareParameterChange is not called. A
            // refusal skips this one value, and the result can still be 0.
            if (value == def.defaultNormalized || processor->prepareParameterChange(def.id, value))
                processor->setParameterValue(def.id, value);
            continue;
        }
        // One stream serves all data values, so it is emptied for each. Otherwise a 12-byte value
        // after a 40-byte one could carry 28 old bytes along. The second rewind lets the processor
        // read from the start.
        stream.allocate(0);
        stream.rewind();
        UDataValueBase* data = cellData(i);
        if (data == nullptr || !data->writeToStream(&stream)) return -1;
        stream.rewind();
        processor->setParameterData(def.id, &stream);
    }
    return 0;
}

// Unlike sendAllValues this skips read-only parameters but includes those that are not stored.
// Numbers go through the engine's queue, while data values are handed to the processor directly.
int32_t ModuleController::queueAllValues(ModuleProcessor* processor, Engine& engine) {
    Brimvale::FMemoryStream stream;
    for (int32_t i = 0; i < parameterCount_; ++i) {
        const ParameterDef& def = parameterDefs_[i];
        if ((def.flags & kReadOnly) != 0) continue;
        if (!isData(i)) {
            engine.queueParameterChange(processor, def.id, normalizedValue(Brimvale::Kmx::ParamId(def.id)));
            continue;
        }
        stream.allocate(0);
        stream.rewind();
        UDataValueBase* data = cellData(i);
        // A missing or unwritable data value is passed over here instead of ending the loop, so
        // the remaining parameters still arrive and the result is 0.
        if (data == nullptr || !data->writeToStream(&stream)) continue;
        stream.rewind();
        processor->setParameterData(def.id, &stream);
    }
    return 0;
}

} // namespace Sonvar
