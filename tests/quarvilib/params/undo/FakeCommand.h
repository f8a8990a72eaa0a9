#pragma once
// An undo snapshot of one number: executing it writes the number into a shared "state".
#include <string>
#include <vector>

#include "quarvilib/params/undo/Command.h"

namespace tonaro::testing {

class FakeCommand final : public qrQuarviV12_6_0_140::Undo::Command {
public:
    FakeCommand(int value, qrQuarviV12_6_0_140::Undo::EUndoType type, std::vector<int>* executed = nullptr,
                const char* name = qrQuarviV12_6_0_140::Undo::kSnapshotName)
        : Command(name, type), value_(value), executed_(executed) {
        ++live;
    }
    ~FakeCommand() override { --live; }

    bool IsSameType(const Command* other) const override {
        return dynamic_cast<const FakeCommand*>(other) != nullptr && hasSameNameAndType(*other);
    }
    bool operator==(const Command& other) const override {
        const auto* fake = dynamic_cast<const FakeCommand*>(&other);
        return fake != nullptr && fake->value_ == value_;
    }
    int Execute() override {
        if (executed_ != nullptr) executed_->push_back(value_);
        return -1; // the manager ignores the result
    }

    static inline int live = 0;

private:
    int value_;
    std::vector<int>* executed_;
};

} // namespace tonaro::testing
