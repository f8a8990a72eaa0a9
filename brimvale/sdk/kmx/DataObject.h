#pragma once

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {
class EditController;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE::Frame {

/** Base of a controller's shared display data: remembers its owner (not counted). Answers type
    tests as an FObject. */
class DataObject : public FObject {
public:
    explicit DataObject(EditController* owner) : owner_(owner) {}

    EditController* owner() const { return owner_; }

private:
    EditController* owner_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE::Frame
