#pragma once
// The undoable moves and swaps of list entries, and the removal or replacement of a bank entry
// that keeps the entry's preload flag for its undo.

#include <cstdint>
#include <functional>

#include "brimvale/base/FUnknown.h"
#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

class IProgramDoc;

/** Moves an entry from `from` to before position `to` (counted before the removal); undo moves
    it back. Holds the document. Undo context 1. */
class moveExecuter final : public SelectiveExecutor {
public:
    using Move = std::function<bool(int32_t, int32_t)>;
    moveExecuter(Brimvale::FUnknown* doc, int32_t from, int32_t to, Move move, const Brimvale::String& title)
        : doc_(doc), from_(from), to_(to), move_(std::move(move)) {
        doc_->retain();
        contextValue = 1;
        setTitle(title);
    }
    ~moveExecuter() override { doc_->release(); }
    moveExecuter(const moveExecuter&) = delete;
    moveExecuter& operator=(const moveExecuter&) = delete;
    bool doStep() override { return move_(from_, to_); }
    bool undoStep() override { return from_ < to_ ? move_(to_ - 1, from_) : move_(to_, from_ + 1); }
    bool redoStep() override { return doStep(); }

private:
    Brimvale::FUnknown* doc_;
    int32_t from_;
    int32_t to_;
    Move move_;
};

/** Exchanges two entries; undo exchanges them back. Undo context 1. */
class swapExecuter final : public SelectiveExecutor {
public:
    using Swap = std::function<bool(int32_t, int32_t)>;
    swapExecuter(Brimvale::FUnknown* doc, int32_t a, int32_t b, Swap swap, const Brimvale::String& title)
        : doc_(doc), a_(a), b_(b), swap_(std::move(swap)) {
        doc_->retain();
        contextValue = 1;
        setTitle(title);
    }
    ~swapExecuter() override { doc_->release(); }
    swapExecuter(const swapExecuter&) = delete;
    swapExecuter& operator=(const swapExecuter&) = delete;
    bool doStep() override { return swap_(a_, b_); }
    bool undoStep() override { return swap_(b_, a_); }
    bool redoStep() override { return doStep(); }

private:
    Brimvale::FUnknown* doc_;
    int32_t a_;
    int32_t b_;
    Swap swap_;
};

/** The direct members of a bank the entry executor calls. */
struct BankEntryOps {
    std::function<IProgramDoc*(int32_t)> program;
    std::function<bool(int32_t)> preload;
    std::function<int32_t(int32_t, IProgramDoc*)> insert;
    std::function<bool(int32_t)> remove;
    std::function<bool(int32_t, IProgramDoc*)> replace;
    std::function<bool(int32_t, bool)> setPreload;
};

/** Removes the entry at `index` (no replacement) or replaces its program. The do step keeps the
    program and preload flag in force (one reference); undo puts both back. Undo context 1. */
class bankEntryExecuter final : public SelectiveExecutor {
public:
    bankEntryExecuter(Brimvale::FUnknown* bank, int32_t index, IProgramDoc* replacement, BankEntryOps ops,
                      const Brimvale::String& title);
    ~bankEntryExecuter() override;
    bankEntryExecuter(const bankEntryExecuter&) = delete;
    bankEntryExecuter& operator=(const bankEntryExecuter&) = delete;
    bool doStep() override;
    bool undoStep() override;
    bool redoStep() override { return doStep(); }

private:
    void drop();
    Brimvale::FUnknown* bank_;
    int32_t index_;
    IProgramDoc* replacement_;
    IProgramDoc* kept_ = nullptr;
    bool keptPreload_ = false;
    BankEntryOps ops_;
};

} // namespace Sonvar
