#include "View/MenuBars/BarArtwork.h"

#include <cstdint>

#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Image.h"

namespace tonaro {
namespace {

struct Look {
    int width, height;
    uint32_t fill, border;
};

constexpr Look kBackground{8, 8, 0x1E2328, 0x1E2328};
constexpr Look kToolBackground{8, 8, 0x2C3338, 0x2C3338};
constexpr Look kDisplay{64, 16, 0x0E1519, 0x46525A};
constexpr Look kHint{64, 12, 0xE6DCAA, 0xB8A96A};
constexpr Look kButton{32, 20, 0x343D44, 0x56636C};
constexpr Look kActiveButton{32, 20, 0x2E86B8, 0x8CCBEA};

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

Look lookForName(const std::string& name) {
    if (name == "toolbar_bg") return kToolBackground;
    if (endsWith(name, "_bg")) return kBackground;
    if (name.rfind("frame_", 0) == 0) return kDisplay;
    if (name == "keyboard_warning") return kHint;
    return endsWith(name, "_1") ? kActiveButton : kButton;
}

/** A filled rectangle with a one-pixel border, opaque. */
platform::Image drawLook(const Look& look) {
    platform::Image image(look.width, look.height);
    image.hasAlpha = false;
    for (int y = 0; y < look.height; ++y)
        for (int x = 0; x < look.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == look.width - 1 || y == look.height - 1;
            const uint32_t rgb = edge ? look.border : look.fill;
            uint8_t* p = image.at(x, y);
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
            p[3] = 255;
        }
    return image;
}

} // namespace

std::shared_ptr<PWTexture> BarArtwork::texture(PWTextureManager& manager, const std::string& name) {
    if (auto texture = manager.addTextureNamed(name)) return texture;
    const platform::Image image = drawLook(lookForName(name));
    return manager.addTextureFromUIImage(&image, name, false);
}

std::vector<std::shared_ptr<PWTexture>> BarArtwork::textures(PWTextureManager& manager,
                                                             const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<PWTexture>> result;
    for (const std::string& name : names)
        result.push_back(texture(manager, name));
    return result;
}

} // namespace tonaro
