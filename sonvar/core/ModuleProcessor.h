#pragma once
// The base of every engine processor.
//
// Smallest form so far: a reference-counted object that parameter assignments can target, with
// the block hooks and the set-up and processing state the engine drives; components, parameter
// routing and the SDK processor interfaces come with the processor tree.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

struct BlockContext;

class ModuleProcessor : public Brimvale::FObject {
    BRIMVALE_CLASS(ModuleProcessor, FObject)
public:
    /** Control side. Stores the set-up; 0. */
    virtual int32_t setupProcessing(const Brimvale::Kmx::ProcessSetup& setup) {
        setup_ = setup;
        return 0;
    }
    virtual int32_t setActive(bool state) {
        active_ = state;
        return 0;
    }
    /** Stores the processing flag. */
    virtual int32_t setProcessing(bool state) {
        processing_ = state;
        return 0;
    }

    /** Audio thread, at block begin: adopts the processor's pending publications. */
    virtual void commitChanges() {}
    /** Audio thread, per sub-block, before `process`. */
    virtual void prepareBlock(BlockContext& /*context*/) {}
    /** Audio thread: renders one sub-block of at most 1024 samples; 0 on success. Each processor
        kind renders its own; the base renders nothing. */
    virtual int32_t process(BlockContext& /*context*/) { return 0; }
    /** Audio thread, per sub-block, after `process`. */
    virtual void endBlock(BlockContext& /*context*/) {}
    /** Control side, from the engine's idle call: frees what the audio side retired. */
    virtual void collectGarbage(int32_t /*mode*/) {}

    const Brimvale::Kmx::ProcessSetup& processSetup() const { return setup_; }
    bool isActive() const { return active_; }
    bool isProcessing() const { return processing_; }

private:
    Brimvale::Kmx::ProcessSetup setup_;
    bool active_ = false;
    bool processing_ = false;
};

} // namespace Sonvar
