#include "Model/ViewModels/Settings.h"

namespace tonaro {

Settings& Settings::sharedInstance() {
    static Settings* instance = new Settings(); // lives for the process
    return *instance;
}

} // namespace tonaro
