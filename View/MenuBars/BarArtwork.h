#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tonaro {

class PWTexture;
class PWTextureManager;

/** The bars' textures by name. A name without an image file in the bundle gets a plain
    image drawn here: a background, a display frame, a hint board or a button, whose
    active state ("…_1", "…_on_1") is lit. */
class BarArtwork final {
public:
    /** The texture of the name, registered on first use. */
    static std::shared_ptr<PWTexture> texture(PWTextureManager& manager, const std::string& name);
    /** The textures of the names in order. */
    static std::vector<std::shared_ptr<PWTexture>> textures(PWTextureManager& manager,
                                                            const std::vector<std::string>& names);
};

} // namespace tonaro
