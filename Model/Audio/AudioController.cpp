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

uint16_t AudioController::getSendBusCount() const {
    platform::MonitorGuard lock(sendBusesLock_);
    return uint16_t(sendBuses_.size());
}

std::shared_ptr<SNBus> AudioController::getSendBus(uint32_t index) const {
    platform::MonitorGuard lock(sendBusesLock_);
    return index < sendBuses_.size() ? sendBuses_[index] : nullptr;
}

std::shared_ptr<SNBus> AudioController::addSendBus() {
    auto bus = std::make_shared<SNBus>();
    platform::MonitorGuard lock(sendBusesLock_);
    sendBuses_.push_back(bus);
    return bus;
}

} // namespace tonaro
