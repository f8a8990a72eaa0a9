#pragma once
// A piece of text rendered into a texture, regenerated only when its text or font changes.
// Main thread, as the engine that draws with it.

#include <memory>
#include <string>

#include "hostrel/graphics/QuarviMetalRenderer.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/foundation/utils/ZUValidatable.h"
#include "quarvilib/gui/ios/ZCTextObject.h"

namespace platform {
class Font;
}

namespace qrQuarviV12_6_0_140::qrGS {

class HOSTREL_API ZCTextDraw_Metal : public PluginViewManager::ZCTextObject, public ZUValidatable {
public:
    /** "Helvetica" 6 without antialias, no text and no texture. */
    explicit ZCTextDraw_Metal(gpu::Device* textureLoader);
    ZCTextDraw_Metal(const ZCTextDraw_Metal& other);
    ZCTextDraw_Metal& operator=(const ZCTextDraw_Metal& other);
    ~ZCTextDraw_Metal() override;

    /** 0; a text equal to the current one renders nothing. */
    int SetTextAndRender(const char* text);
    void SetText(const char* text) override { SetTextAndRender(text); }
    void SetFontDescription(const PluginViewManager::ZCFontDescription& font) override;
    /** The size of the texture the text renders into, measured with the font it renders with. */
    std::uint32_t CalculateTextBox(const char* text) const override;
    /** The text box placed in `box` by the alignment codes ("tirh", "rtch", else left; "mtbv",
        "rtcv", else top); the current texture, possibly null. */
    gpu::Texture* GetTextureAndRect(const ZURect<short>& box, int horizontal, int vertical, ZURect<short>& out) const;
    gpu::Texture* GetTexture() const { return fTexture.get(); }
    /** Textures rendered so far. */
    int GetRenderCount() const { return fRenderCount; }

private:
    struct Attributes {
        std::shared_ptr<platform::Font> font;
        float fill[4] = {0, 0, 0, 1};
        float stroke[4] = {0, 0, 0, 0.7f};
    };
    void GenerateTexture();
    void UpdateFontIfNeeded();
    void ReleaseTexture();

    std::string fString; // the text as UTF-8
    std::shared_ptr<gpu::Texture> fTexture;
    Attributes fAttributes;
    gpu::Device* fTextureLoader; // not owned
    int fRenderCount = 0;
};

} // namespace qrQuarviV12_6_0_140::qrGS
