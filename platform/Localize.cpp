#include "platform/Localize.h"

namespace platform {

// The app ships English only: the key is the text.
std::string L(std::string_view key) {
    return std::string(key);
}

} // namespace platform
