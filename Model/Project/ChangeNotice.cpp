#include "Model/Project/ChangeNotice.h"

#include "platform/NotificationCenter.h"

namespace tonaro {

ChangeNotice::ChangeNotice(const char* name, platform::QueuePriority priority, const void* sender)
    : changes_(std::make_shared<std::atomic<uint32_t>>(0)),
      post_(
          priority,
          [name, sender, changes = changes_] {
              for (uint32_t n = changes->exchange(0, std::memory_order_acq_rel); n > 0; --n)
                  platform::NotificationCenter::defaultCenter().post(name, sender);
          },
          platform::Seconds(0)) {}

void ChangeNotice::changed() {
    changes_->fetch_add(1, std::memory_order_acq_rel);
    post_.request();
}

} // namespace tonaro
