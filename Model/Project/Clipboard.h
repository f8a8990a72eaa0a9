#pragma once

#include <memory>
#include <string>

namespace tonaro {

class SNSound;

/** The store behind copy and paste. Minimal form: it holds no content yet. */
class Clipboard final {
public:
    static Clipboard& sharedInstance();

    /** The clipboard's sound with that path; none while the clipboard holds no sounds. */
    std::shared_ptr<SNSound> getSoundForPathInClipboard(const std::string& path) const;
};

} // namespace tonaro
