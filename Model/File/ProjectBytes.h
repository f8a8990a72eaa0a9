#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonaro {

/** The bytes of a project file as a row of pieces that are never changed once made: a piece
    that a save kept from the one before (a track's regions that did not change) is shared,
    not copied, so making the bytes costs what changed and holds no buffer of the whole file.
    Any thread; one object is not for two threads at once. */
class ProjectBytes final {
public:
    using Piece = std::shared_ptr<const std::string>;

    /** Adds a piece after the others; an empty or missing one adds nothing. */
    void append(Piece piece);
    /** Adds `bytes` as a new piece. */
    void append(std::string&& bytes);

    size_t size() const { return size_; }
    const std::vector<Piece>& pieces() const { return pieces_; }
    /** The pieces one after the other in one string. */
    std::string joined() const;
    /** The same bytes as `other`, without joining the pieces. */
    bool equals(const std::vector<uint8_t>& other) const;
    /** The same bytes as `other`, however the two are cut into pieces. */
    bool sameBytesAs(const ProjectBytes& other) const;

private:
    std::vector<Piece> pieces_;
    size_t size_ = 0;
};

} // namespace tonaro
