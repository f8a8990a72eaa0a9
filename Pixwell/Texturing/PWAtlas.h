#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Texturing/PWAtlasEntry.h"
#include "Pixwell/Texturing/PWTextureTemplate.h"

namespace tonaro {

/** One GL texture holding many named images, from a packed texture file's "AT2" or "ATL"
    chunk or from a property list with a PNG beside it. */
class PWAtlas final : public PWTextureTemplate {
public:
    explicit PWAtlas(PWThread* thread = nullptr);
    ~PWAtlas() override;

    /** Finds `name`.pwt, else `name`.plist, in the main bundle and reads its entry table;
        nullptr for an empty name or when neither exists. */
    static std::shared_ptr<PWAtlas> initWithFilename(const std::string& name, PWThread* thread = nullptr);
    /** The same; shared, as every atlas is. */
    static std::shared_ptr<PWAtlas> atlasWithFilename(const std::string& name, PWThread* thread = nullptr) {
        return initWithFilename(name, thread);
    }
    /** The atlas of the file at `path` ("pwt" or "plist"); nullptr when it does not exist. */
    static std::shared_ptr<PWAtlas> initWithFilepath(const std::string& path, PWThread* thread = nullptr);

    // Entries (out of range: empty or zero answers)

    uint16_t numTextures() const { return uint16_t(textureInfo_.size()); }
    std::string getNameOfTexture(uint16_t index) const;
    CGPoint getPosOfTexture(uint16_t index) const;
    CGSize getSizeOfTexture(uint16_t index) const;
    CGPoint getTrimOffsetOfTexture(uint16_t index) const;
    CGSize getTrimSizeOfTexture(uint16_t index) const;
    bool isTextureRotated(uint16_t index) const;
    /** The first entry whose name begins with `name`; 0 when none. */
    uint16_t getIndexOfTextureNamed(const std::string& name) const;
    bool containsTextureNamed(const std::string& name) const;

    // Loading

    /** Reads the entry table from the file. */
    void loadTextureInfo();
    /** Uploads the atlas image; its byte size, or 0 when it cannot. */
    uint32_t load();
    /** Reads the entry table from the "AT2" or "ATL" chunk. */
    bool readPwtAtlas(std::FILE* file);
    /** Reads the entry table from the property-list form. */
    bool readPlistAtlas(const std::string& path);

private:
    const char* className() const override { return "PWAtlas"; }
    /** The first n bytes of `name`, as the lookup compares them; -1 for none. */
    int findEntry(const std::string& name) const;

    std::vector<PWAtlasEntry> textureInfo_;
};

} // namespace tonaro
