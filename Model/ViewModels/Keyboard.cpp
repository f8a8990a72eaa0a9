#include "Model/ViewModels/Keyboard.h"

namespace tonaro {

Keyboard& Keyboard::sharedInstance() {
    static Keyboard instance;
    return instance;
}

} // namespace tonaro
