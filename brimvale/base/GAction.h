#pragma once
// An entry of the undo history: the action targets to run and a time stamp.

#include <cstddef>
#include <vector>

#include "brimvale/base/CmObject.h"
#include "brimvale/base/CmTime.h"
#include "brimvale/base/FString.h"
#include "brimvale/base/IObjectMessage.h"

namespace Brimvale {

class IActionTarget;

/** Holds one reference per target. The name and category given at construction are not kept. */
class GAction : public CmObject, public IObjectMessage {
    BRIMVALE_CLASS(GAction, CmObject)
public:
    GAction(const char* name, const char* category);
    GAction(const GAction&) = delete;
    GAction& operator=(const GAction&) = delete;
    /** Releases the optional object and every target. */
    ~GAction() override;

    int32_t targetCount() const { return int32_t(targets_.size()); }
    const FString& text(int32_t index) const { return texts_[size_t(index)]; }
    /** The embedded time stamp (value 0 at construction). */
    CmTime& timeStamp() { return timeStamp_; }

    /** Null. */
    CmObject* getObject(const char* /*name*/) override { return nullptr; }
    /** Nothing; false. */
    bool setObject(const char* /*name*/, CmObject* /*object*/, int32_t /*ownership*/) override { return false; }

protected:
    /** Appends a target, taking over the caller's reference (for the deriving actions). */
    void adoptTarget(IActionTarget* target) { targets_.push_back(target); }

private:
    std::vector<IActionTarget*> targets_;
    FString texts_[3];
    CmObject* object_ = nullptr;
    CmTime timeStamp_;
};

} // namespace Brimvale
