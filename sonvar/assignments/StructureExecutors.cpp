/*
 * Runs a bank entry's removal or replacement through the bank's own functions. The do step stores
 * the program and preload flag then in force, and undo consumes them, so each undo needs a do or
 * redo before it.
 */
#include "sonvar/assignments/StructureExecutors.h"

#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

bankEntryExecuter::bankEntryExecuter(Brimvale::FUnknown* bank, int32_t index, IProgramDoc* replacement,
                                     BankEntryOps ops, const Brimvale::String& title)
    : bank_(bank), index_(index), replacement_(replacement), ops_(std::move(ops)) {
    bank_->retain();
    if (replacement_ != nullptr) replacement_->retain();
    contextValue = 1;
    setTitle(title);
}

bankEntryExecuter::~bankEntryExecuter() {
    drop();
    if (replacement_ != nullptr) replacement_->release();
    bank_->release();
}

void bankEntryExecuter::drop() {
    if (kept_ != nullptr) kept_->release();
    kept_ = nullptr;
}

bool bankEntryExecuter::doStep() {
    drop();
    kept_ = ops_.program(index_);
    if (kept_ == nullptr) return false;
    // Taken before the entry is replaced or removed, so the program outlives any reference the
    // bank gives up.
    kept_->retain();
    keptPreload_ = ops_.preload(index_);
    return replacement_ != nullptr ? ops_.replace(index_, replacement_) : ops_.remove(index_);
}

bool bankEntryExecuter::undoStep() {
    if (kept_ == nullptr) return false;
    // A replacement is undone in place, a removal by inserting at the old index, where a negative
    // answer means failure.
    const bool restored = replacement_ != nullptr ? ops_.replace(index_, kept_) : ops_.insert(index_, kept_) >= 0;
    if (restored && keptPreload_) ops_.setPreload(index_, true);
    drop();
    return restored;
}

} // namespace Sonvar
