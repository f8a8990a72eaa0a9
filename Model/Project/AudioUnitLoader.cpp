#include "Model/Project/AudioUnitLoader.h"

namespace tonaro {

AudioUnitLoader& AudioUnitLoader::sharedInstance() {
    static AudioUnitLoader instance;
    return instance;
}

} // namespace tonaro
