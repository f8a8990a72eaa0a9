#include "Model/Project/Clipboard.h"

#include <algorithm>
#include <cctype>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/SongRegionEditor.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

Clipboard& Clipboard::sharedInstance() {
    static Clipboard instance;
    return instance;
}

std::shared_ptr<SNSound> Clipboard::getSoundForPathInClipboard(const std::string& /*path*/) const {
    return nullptr;
}

void Clipboard::copySelectedRegions() {
    RegionList copies;
    for (const auto& region : SongRegionEditor(Project::sharedInstance().song()).getSelectedRegions())
        copies.push_back(region->shallowCopy());
    std::lock_guard guard(lock_);
    regions_ = std::move(copies);
}

Clipboard::RegionList Clipboard::getAudioRegionsLinkedToFile(const std::string& path) const {
    RegionList linked;
    std::lock_guard guard(lock_);
    for (const auto& region : regions_) {
        const auto* audio = dynamic_cast<const AudioRegion*>(region.get());
        if (audio && audio->sound() && equalsIgnoringCase(audio->sound()->path(), path))
            linked.push_back(region);
    }
    return linked;
}

} // namespace tonaro
