/*
 * Spreads figures of equal size over a row of vertex buffers so that none passes the texture
 * manager's vertex limit; a figure's index alone decides its buffer and its place there. The
 * working order is init(), reserve(), writing vertices through figure(), then setFigures(),
 * fillTexture() and upload(), after which draw() can run. Before init() there are no pages, so
 * reserve() does nothing and figure() returns nullptr.
 */
#include "View/MidiEditor/EditorVertexPages.h"

#include <algorithm>

#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr uint32_t kFirstPageVertices = 64;

} // namespace

// The division rounds down, so a figure never straddles two pages. A figure larger than the limit
// gives 0, which reserve() and figure() test before they divide.
EditorVertexPages::EditorVertexPages(uint32_t figureVertices, int32_t primitive, bool texCoords, bool color)
    : figureVertices_(figureVertices), primitive_(primitive), texCoords_(texCoords), color_(color),
      perPage_((primitive == PWVBO::kRectangles ? PWTextureManager::kMaxRectVertices
                                                : PWTextureManager::kMaxLineVertices) /
               figureVertices) {}

EditorVertexPages::~EditorVertexPages() = default;

void EditorVertexPages::init(PWTextureManager& manager) {
    if (!pages_.empty()) return;
    pages_.push_back(std::make_unique<PWVBO>());
    manager.initVBO(pages_.back().get(), kFirstPageVertices, primitive_, texCoords_, color_, false);
}

void EditorVertexPages::release(PWTextureManager& manager) {
    for (const auto& page : pages_)
        manager.releaseVBO(page.get());
    pages_.clear();
    figures_ = 0;
}

void EditorVertexPages::reserve(PWTextureManager& manager, uint32_t figures) {
    if (pages_.empty() || perPage_ == 0) return;
    // Rounds up, with one page as the least: at 100 figures a page, 250 figures need (250 + 99) /
    // 100 = 3 pages.
    const size_t needed = std::max<size_t>(1, (size_t(figures) + perPage_ - 1) / perPage_);
    while (pages_.size() < needed) {
        pages_.push_back(std::make_unique<PWVBO>());
        manager.initVBO(pages_.back().get(), kFirstPageVertices, primitive_, texCoords_, color_, false);
    }
    for (size_t i = 0; i < needed; ++i) {
        // What is left for this page: the 250 above give 100, 100 and 50.
        const uint32_t onPage = uint32_t(std::min<size_t>(perPage_, figures - std::min<size_t>(figures, i * perPage_)));
        if (onPage > 0) manager.allocVBO(pages_[i].get(), onPage * figureVertices_);
    }
}

PWVBO* EditorVertexPages::figure(uint32_t index, uint32_t& first) {
    if (perPage_ == 0) return nullptr;
    const size_t page = index / perPage_;
    if (page >= pages_.size()) return nullptr;
    PWVBO* vbo = pages_[page].get();
    // With 100 four-vertex figures a page, index 205 is on page 2 at vertex 5 * 4 = 20.
    first = (index % perPage_) * figureVertices_;
    // A page can exist with too little memory for this figure, so its end is checked too.
    return first + figureVertices_ <= vbo->allocated ? vbo : nullptr;
}

void EditorVertexPages::setFigures(uint32_t figures) {
    figures_ = figures;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const size_t before = i * size_t(perPage_);
        // Pages past the last figure get 0, which makes draw() skip them while their memory stays.
        pages_[i]->count = uint32_t(figures > before ? std::min<size_t>(perPage_, figures - before) * figureVertices_ : 0);
    }
}

void EditorVertexPages::fillTexture(const PWTexture* texture) {
    if (!texture) return;
    for (const auto& page : pages_)
        if (page->requireTexUpdate) PWTextureManager::fillVBO(page.get(), texture);
}

void EditorVertexPages::upload(PWTextureManager& manager) {
    for (const auto& page : pages_)
        manager.finalizeVBO(page.get());
}

void EditorVertexPages::draw(const PWTextureManager& manager) const {
    for (const auto& page : pages_)
        if (page->count > 0) manager.drawVBO(page.get());
}

void EditorVertexPages::include(PWPictureCache::Bounds& bounds) const {
    for (const auto& page : pages_)
        bounds.include(*page);
}

const PWVBO& EditorVertexPages::page(size_t index) const {
    static const PWVBO none;
    return index < pages_.size() ? *pages_[index] : none;
}

void EditorVertexPages::freeUnusedMemory() {
    for (const auto& page : pages_)
        PWTextureManager::freeUnusedMemFromVBO(page.get());
}

} // namespace tonaro
