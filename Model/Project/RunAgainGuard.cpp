#include "Model/Project/RunAgainGuard.h"

namespace tonaro {

bool RunAgainGuard::tryStart() {
    std::lock_guard<std::mutex> lock(lock_);
    if (running_) {
        again_ = true;
        return false;
    }
    running_ = true;
    again_ = false;
    return true;
}

bool RunAgainGuard::finish() {
    std::lock_guard<std::mutex> lock(lock_);
    if (again_) {
        again_ = false; // running_ stays set: the follow-up run takes it over
        return true;
    }
    running_ = false;
    return false;
}

} // namespace tonaro
