#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tonaro {

class RegionTemplate;
class SNSound;

/** The store behind copy and paste. Minimal form: copies of the song's selected regions
    and the audio-file queries on them; pasting and the other content come with the
    clipboard. */
class Clipboard final {
public:
    using RegionList = std::vector<std::shared_ptr<RegionTemplate>>;

    static Clipboard& sharedInstance();

    /** The clipboard's sound with that path; none while the clipboard holds no sounds. */
    std::shared_ptr<SNSound> getSoundForPathInClipboard(const std::string& path) const;
    /** Replaces the content with shallow copies of the project song's selected regions. */
    void copySelectedRegions();
    /** The clipboard's audio regions whose sound has the path, ignoring case. */
    RegionList getAudioRegionsLinkedToFile(const std::string& path) const;
    /** Rebuilds the path dictionaries after sounds changed their paths. Minimal form: there
        are no dictionaries yet. */
    void updateFileDictionaries() {}

private:
    mutable std::mutex lock_;
    RegionList regions_; // guarded by lock_
};

} // namespace tonaro
