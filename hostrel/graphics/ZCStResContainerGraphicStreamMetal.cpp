/*
 * Finds the images a graphic stream refers to by resource id, decodes them into GPU textures and
 * keeps these for later draws. KeyOf turns an id into the key that the texture and scaling maps
 * share, ReadImageData fetches the encoded bytes from a file or the resource container, and the
 * outcome of decoding is stored under that key. Text drawers are cached apart, by owner. Cached
 * entries stay until the container is destroyed.
 */
#include "hostrel/graphics/ZCStResContainerGraphicStreamMetal.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStRes.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

/** The latest "text" record of the engine's current frame as a string of at most `capacity`. */
template <std::size_t N> ZCFixedString<N> LatestText(const ZCGraphicStreamEngineBase& engine) {
    ZCFixedString<N> text;
    const SGSData* record = engine.GetLatestDataOfPurpose(Tag::kText);
    if (!record) return text;
    const char* chars = static_cast<const char*>(DataElementsOf(*record));
    if (!chars) return text;
    // The scan stops at the record's length, at N or at the first zero byte, whichever comes
    // first, so the record needs no terminator.
    std::size_t length = 0, bytes = std::size_t(DataLengthOf(*record));
    while (length < bytes && length < N && chars[length] != 0) ++length;
    text = std::string(chars, length).c_str();
    return text;
}

std::optional<platform::Image> DecodeImage(const std::vector<std::uint8_t>& bytes) {
    if (auto png = platform::Image::decodePng(bytes.data(), bytes.size())) return png;
    return platform::Image::decodeJpeg(bytes.data(), bytes.size());
}

} // namespace

ZCStResContainerGraphicStreamMetal::ZCStResContainerGraphicStreamMetal(ZCGraphicStreamEngineBase& engine,
                                                                       const FM::ZCStPath& folder,
                                                                       QuarviMetalRenderer* renderer)
    : ZCStResContainerGraphicStream(folder, &engine), fRenderer(renderer) {}

ZCStResContainerGraphicStreamMetal::~ZCStResContainerGraphicStreamMetal() {
    fTextDrawers.clear();
    fTextures.clear();
    fScalings.clear();
}

ZCStResContainerGraphicStreamMetal::Key ZCStResContainerGraphicStreamMetal::KeyOf(short id) const {
    // This id stands for whatever file the current frame names, so its key changes with the
    // frame's text, while id 7 has the key "ResID: 7" in every frame.
    if (id == kResIDFromFileName) return LatestText<1023>(*m_Engine);
    Key key("ResID: ");
    key << int(id);
    return key;
}

bool ZCStResContainerGraphicStreamMetal::ReadImageData(short id, const Key& key, std::vector<std::uint8_t>& bytes,
                                                       double& scaling) const {
    if (id == kResIDFromFileName) {
        // An empty name, as when the frame has no text record, counts as no image and reaches no
        // file access.
        std::optional<std::vector<std::uint8_t>> read = key.empty() ? std::nullopt : platform::fs::readFile(key.c_str());
        if (!read) return false;
        bytes = std::move(*read);
        scaling = 1.0;
        return true;
    }
    ZTResContainerType* container = GetResContainerRef();
    if (!container) return false;
    for (auto [type, scale] : {std::pair{"PNG_2", 0.5}, std::pair{"PNG_", 1.0}}) {
        const ZCResKey resKey(type, std::int16_t(id));
        if (!DoesNativeResourceExist(resKey)) continue;
        RM::ZCStRes resource(container, resKey);
        if (!resource.IsValidSelf()) continue;
        const auto* data = static_cast<const std::uint8_t*>(resource.GetResData());
        const std::uint64_t size = resource.GetResSize();
        if (!data) continue;
        // Copied, because `resource` ends with this pass of the loop and the caller decodes later.
        bytes.assign(data, data + size);
        scaling = scale;
        return true;
    }
    return false;
}

gpu::Texture* ZCStResContainerGraphicStreamMetal::GetMTLTextureOrLoadFromPNG(short id) {
    const Key key = KeyOf(id);
    // A null entry is a hit too: an image that failed to decode is not read again, whereas an id
    // without bytes is looked up on each call.
    if (auto found = fTextures.find(key); found != fTextures.end()) return found->second.get();
    std::vector<std::uint8_t> bytes;
    double scaling = 1.0;
    if (!ReadImageData(id, key, bytes, scaling)) return nullptr;
    std::shared_ptr<gpu::Texture> texture;
    if (auto image = DecodeImage(bytes); image && fRenderer && fRenderer->metalTextureLoader)
        texture = fRenderer->metalTextureLoader->newTexture(*image, true);
    fScalings[key] = scaling;
    return (fTextures[key] = std::move(texture)).get();
}

double ZCStResContainerGraphicStreamMetal::GetMTLTextureScaling(short id) const {
    // The lookup adds no entry, so the answer is 1.0 until GetMTLTextureOrLoadFromPNG has stored a
    // scaling for the same key.
    auto found = fScalings.find(KeyOf(id));
    return found == fScalings.end() ? 1.0 : found->second;
}

ZCTextDraw_Metal* ZCStResContainerGraphicStreamMetal::GetTextDrawer(long long owner) {
    // A new owner gets an empty entry here, filled on the next line. The map keeps ownership, and
    // adding other owners does not move the drawer.
    auto& drawer = fTextDrawers[owner];
    if (!drawer) drawer = std::make_unique<ZCTextDraw_Metal>(fRenderer ? fRenderer->metalTextureLoader : nullptr);
    return drawer.get();
}

} // namespace qrQuarviV12_6_0_140::qrGS
