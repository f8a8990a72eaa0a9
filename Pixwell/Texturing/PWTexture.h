#pragma once

#include <string>
#include <utility>

namespace tonaro {

/** An image that nodes draw. Minimal form: the file path and the image size that track
    icons need; loading and drawing come with the scene graph. */
class PWTexture {
public:
    /** Width and height in pixels. */
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };

    PWTexture() = default;
    explicit PWTexture(std::string filepath) : filepath_(std::move(filepath)) {}
    virtual ~PWTexture() = default;

    /** Full path of the image, or a pseudo path for textures made from an image in memory. */
    const std::string& filepath() const { return filepath_; }
    void setFilepath(std::string path) { filepath_ = std::move(path); }
    /** Size of the image inside the texture. */
    const Size& contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }

private:
    std::string filepath_;
    Size contentSize_;
};

} // namespace tonaro
