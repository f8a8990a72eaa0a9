#include "Model/Project/Clipboard.h"

namespace tonaro {

Clipboard& Clipboard::sharedInstance() {
    static Clipboard instance;
    return instance;
}

std::shared_ptr<SNSound> Clipboard::getSoundForPathInClipboard(const std::string& /*path*/) const {
    return nullptr;
}

} // namespace tonaro
