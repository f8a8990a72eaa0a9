#pragma once
// The undoable insertion and removal of a child of a document list (slots, programs, sub-layers,
// zones, MIDI modules, busses, bus inserts) through functions over the list's direct members.

#include <cstdint>
#include <functional>

#include "brimvale/base/FUnknown.h"
#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

/** Holds the container and the child; remembers the index the insertion used. Undo context 1. */
template <class Child> class insertExecuterDg final : public SelectiveExecutor {
public:
    using Insert = std::function<int32_t(int32_t, Child*)>;
    using Remove = std::function<bool(int32_t)>;

    insertExecuterDg(Brimvale::FUnknown* container, int32_t index, Child* child, Insert insert, Remove remove,
                     const Brimvale::String& title)
        : container_(container), child_(child), index_(index), insert_(std::move(insert)), remove_(std::move(remove)) {
        container_->retain();
        child_->retain();
        contextValue = 1;
        setTitle(title);
    }
    ~insertExecuterDg() override {
        child_->release();
        container_->release();
    }
    bool doStep() override {
        result_ = insert_(index_, child_);
        return result_ >= 0;
    }
    /** Removes the child where it was inserted. */
    bool undoStep() override {
        if (result_ < 0) return false;
        remove_(result_);
        result_ = -1;
        return true;
    }
    bool redoStep() override { return doStep(); }
    int32_t result() const { return result_; }

private:
    Brimvale::FUnknown* container_;
    Child* child_;
    int32_t index_;
    int32_t result_ = -1;
    Insert insert_;
    Remove remove_;
};

/** Holds the container and, once done, the removed child. Undo context 1. */
template <class Child> class removeExecuterDg final : public SelectiveExecutor {
public:
    using Get = std::function<Child*(int32_t)>;
    using Insert = std::function<int32_t(int32_t, Child*)>;
    using Remove = std::function<bool(int32_t)>;

    removeExecuterDg(Brimvale::FUnknown* container, int32_t index, Get get, Insert insert, Remove remove,
                     const Brimvale::String& title)
        : container_(container), index_(index), get_(std::move(get)), insert_(std::move(insert)),
          remove_(std::move(remove)) {
        container_->retain();
        contextValue = 1;
        setTitle(title);
    }
    ~removeExecuterDg() override {
        drop();
        container_->release();
    }
    /** Keeps whatever child is at the index now, then removes it; refuses, changing nothing,
        when the index holds none. */
    bool doStep() override {
        drop();
        held_ = get_(index_);
        if (held_ == nullptr) return false;
        held_->retain();
        return remove_(index_);
    }
    bool undoStep() override {
        if (held_ == nullptr) return false;
        const int32_t result = insert_(index_, held_);
        drop();
        return result >= 0;
    }
    bool redoStep() override { return doStep(); }

private:
    void drop() {
        if (held_ != nullptr) held_->release();
        held_ = nullptr;
    }
    Brimvale::FUnknown* container_;
    int32_t index_;
    Child* held_ = nullptr;
    Get get_;
    Insert insert_;
    Remove remove_;
};

} // namespace Sonvar
