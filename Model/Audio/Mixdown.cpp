#include "Model/Audio/Mixdown.h"

#include "Sonnery/SNEngine.h"
#include "Sonnery/Sonnery.h"
#include "Sonnery/Sound/SNAudioFileWriter.h"

namespace tonaro {

namespace {

constexpr int kMixdownInputType = 0;

} // namespace

Mixdown::~Mixdown() = default;

Mixdown& Mixdown::sharedInstance() {
    static Mixdown* instance = new Mixdown(); // lives for the process
    return *instance;
}

void Mixdown::start(Sonnery& sonnery, uint8_t bitRate) {
    if (running_ || path_.empty()) return;
    renderFileWriter_ =
        SNAudioFileWriter::create(path_, kMixdownInputType, 0, true, sonnery.engine().sampleRate(), bitRate);
    if (!renderFileWriter_) return;
    renderFileWriter_->setRecording(true);
    renderedFrames_ = 0;
    sonnery_ = &sonnery;
    if (!realtime_) sonnery.setRenderingOffline(true);
    running_ = true;
}

void Mixdown::finish() {
    if (!running_) return;
    if (renderFileWriter_) renderFileWriter_->closeFile();
    if (sonnery_ && !realtime_) sonnery_->setRenderingOffline(false);
    running_ = false;
}

} // namespace tonaro
