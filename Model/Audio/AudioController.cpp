#include "Model/Audio/AudioController.h"

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Buses/SNRouter.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

namespace {

constexpr uint8_t kMasterBusNumber = 1;

} // namespace

AudioController::AudioController() : masterBus_(std::make_shared<SNBus>()) {}

AudioController::~AudioController() = default;

AudioController& AudioController::sharedInstance() {
    static AudioController* instance = new AudioController(); // lives for the process
    return *instance;
}

std::shared_ptr<SNBus> AudioController::getOutputBusNumber(uint8_t number) const {
    if (number == 0) return nullptr;
    if (number == kMasterBusNumber) return masterBus_;
    return Sonnery::sharedInstance().router().getOutputBusNumber(number);
}

uint8_t AudioController::outputBusCount() const {
    const uint8_t count = Sonnery::sharedInstance().router().outputBusCount();
    return count > 0 ? count : kMasterBusNumber;
}

void AudioController::setOutputBus(uint8_t number, bool mute, bool /*write*/) {
    if (auto bus = getOutputBusNumber(number)) bus->setMute(mute);
}

void AudioController::setOutputBusGainWriteOnlyIfChanged(uint8_t number, float gain, bool /*write*/, bool onlyIfChanged) {
    auto bus = getOutputBusNumber(number);
    if (bus && !(onlyIfChanged && bus->gain() == gain)) bus->setGain(gain);
}

void AudioController::setOutputBusPanWriteOnlyIfChanged(uint8_t number, float pan, bool /*write*/, bool onlyIfChanged) {
    auto bus = getOutputBusNumber(number);
    if (bus && !(onlyIfChanged && bus->pan() == pan)) bus->setPan(pan);
}

std::shared_ptr<SNBus> AudioController::addSendBus() {
    sendBuses_.push_back(std::make_shared<SNBus>());
    return sendBuses_.back();
}

std::shared_ptr<SNBus> AudioController::getSendBus(uint16_t index) const {
    return index < sendBuses_.size() ? sendBuses_[index] : nullptr;
}

int16_t AudioController::getIndexOfSendBus(const SNBus* bus) const {
    for (size_t i = 0; i < sendBuses_.size(); ++i)
        if (sendBuses_[i].get() == bus) return int16_t(i);
    return -1;
}

} // namespace tonaro
