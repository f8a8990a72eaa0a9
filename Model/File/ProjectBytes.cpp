/*
 * Holds a byte sequence as a list of shared pieces, so that parts can be reused without copying
 * and compared without joining. `size_` is the sum of the pieces' sizes and must change together
 * with the list.
 */
#include "Model/File/ProjectBytes.h"

#include <algorithm>
#include <cstring>

namespace tonaro {

void ProjectBytes::append(Piece piece) {
    // Keeping null and empty pieces out lets the other methods dereference without a test and
    // makes each step of sameBytesAs() advance.
    if (!piece || piece->empty()) return;
    size_ += piece->size();
    pieces_.push_back(std::move(piece));
}

void ProjectBytes::append(std::string&& bytes) {
    if (bytes.empty()) return;
    append(std::make_shared<const std::string>(std::move(bytes)));
}

std::string ProjectBytes::joined() const {
    std::string all;
    all.reserve(size_);
    for (const Piece& piece : pieces_) all += *piece;
    return all;
}

bool ProjectBytes::equals(const std::vector<uint8_t>& other) const {
    if (other.size() != size_) return false;
    size_t at = 0;
    for (const Piece& piece : pieces_) {
        if (std::memcmp(other.data() + at, piece->data(), piece->size()) != 0) return false;
        at += piece->size();
    }
    return true;
}

bool ProjectBytes::sameBytesAs(const ProjectBytes& other) const {
    if (other.size_ != size_) return false;
    size_t piece = 0, at = 0; // in this one
    size_t otherPiece = 0, otherAt = 0;
    while (piece < pieces_.size() && otherPiece < other.pieces_.size()) {
        const std::string& mine = *pieces_[piece];
        const std::string& theirs = *other.pieces_[otherPiece];
        if (&mine == &theirs && at == 0 && otherAt == 0) {
            ++piece, ++otherPiece; // shared pieces hold the same bytes
            continue;
        }
        // Compares up to the nearer piece end: "ab", "cd" against "abc", "d" takes steps of 2, 1
        // and 1 bytes. As the totals are equal, both lists run out together.
        const size_t n = std::min(mine.size() - at, theirs.size() - otherAt);
        if (std::memcmp(mine.data() + at, theirs.data() + otherAt, n) != 0) return false;
        at += n;
        otherAt += n;
        if (at == mine.size()) ++piece, at = 0;
        if (otherAt == theirs.size()) ++otherPiece, otherAt = 0;
    }
    return true;
}

} // namespace tonaro
