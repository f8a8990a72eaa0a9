#include "Model/File/ProjectBytes.h"

#include <cstring>

namespace tonaro {

void ProjectBytes::append(Piece piece) {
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

} // namespace tonaro
