#pragma once

#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Effects/SNOutputSilenceCheck.h"
#include "Sonnery/SNRenderScratch.h"
#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace tonaro {

class SNInterAppNode;

/** Insert effect that sends a bus's audio through another app's inter-app effect and puts
    that app's output back into the bus. Without a connected node the audio passes
    unchanged. The bus also calls it with no buffers while disabled, so that the other
    app's stream keeps running. */
class SNEffectIAA : public SNEffectTemplate {
public:
    SNEffectIAA();
    ~SNEffectIAA() override;

    std::shared_ptr<SNInterAppNode> node() const;
    /** Main thread. Disconnects the current node if it has a unit, then takes and connects
        the new one (the same node is disconnected and connected again). */
    void setNode(std::shared_ptr<SNInterAppNode> node);

    /** The node's id; 0 without a node (the effect id in project files). */
    uint32_t getId() const override;
    /** No node, a node without a unit, or output found silent or failed. */
    bool isSilent() override;
    /** Audio thread. Waits for the node lock without limit (a connection under way holds it). */
    void renderBuffer(float** buffer, uint32_t length) override;

    /** The sample time of the last render (tests). */
    double sampleTime() const { return timestamp_.mSampleTime; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectIAA>(); }

private:
    static constexpr uint32_t kMaxChannels = 2;

    void pushInput(SNInterAppNode& node, float** io, uint32_t length, uint32_t n, double ratio);
    void takeOutput(float** io, uint32_t channels, uint32_t length, uint32_t n, double ratio);

    mutable platform::Semaphore nodeLock_{1}; // guards node_ and the render of the node
    std::shared_ptr<SNInterAppNode> node_;
    SNRenderScratch bufferList_{kMaxChannels};     // what the node renders into
    SNRenderScratch resampled_{kMaxChannels + 1};  // input at the node's rate, then the positions
    platform::AudioTimeStamp timestamp_;
    bool silence_ = false;
    SNOutputSilenceCheck silenceCheck_;
};

} // namespace tonaro
