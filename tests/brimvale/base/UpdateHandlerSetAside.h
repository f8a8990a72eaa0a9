#pragma once
// A scope without a global update handler, for a case about installing one or about an object
// without one: an earlier case of the process may have made the singleton handler, which stays
// installed for the rest of it. The handler set aside is installed again at the end.

#include "brimvale/base/IUpdateHandler.h"

namespace brimvaletest {

class UpdateHandlerSetAside final {
public:
    UpdateHandlerSetAside() : aside_(Brimvale::globalUpdateHandler()) { Brimvale::clearGlobalUpdateHandler(aside_); }
    ~UpdateHandlerSetAside() {
        Brimvale::clearGlobalUpdateHandler(Brimvale::globalUpdateHandler()); // one the case left
        if (aside_ != nullptr) Brimvale::installGlobalUpdateHandler(aside_);
    }
    UpdateHandlerSetAside(const UpdateHandlerSetAside&) = delete;
    UpdateHandlerSetAside& operator=(const UpdateHandlerSetAside&) = delete;

private:
    Brimvale::IUpdateHandler* aside_;
};

} // namespace brimvaletest
