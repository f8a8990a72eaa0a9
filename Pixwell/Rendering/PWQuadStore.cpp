/*
 * Hands out GL buffer names from a list refilled 1024 at a time, and keeps a CPU copy of the quad
 * stored under each name. store() marks the GL copy stale and upload() writes it when needed. The
 * free names have their own mutex; the table, the map and the count have none, so they rely on the
 * caller's GL lock.
 */
#include "Pixwell/Rendering/PWQuadStore.h"

#include <GLES/gl.h>

#include <algorithm>

#include "Pixwell/Rendering/PWThread.h"

namespace tonaro {

namespace {

constexpr size_t kBufferNameBlock = 1024; // views of thousands of nodes are built in few GL calls

} // namespace

uint32_t PWQuadStore::newBufferName(PWThread& thread) {
    {
        std::lock_guard<std::mutex> guard(namesLock_);
        if (!freeNames_.empty()) {
            const uint32_t name = freeNames_.back();
            freeNames_.pop_back();
            return name;
        }
    }
    // Not under namesLock_: the render thread may make a node while it holds the GL lock.
    GLuint names[kBufferNameBlock] = {};
    thread.runBlock([&names] { glGenBuffers(GLsizei(kBufferNameBlock), names); });
    std::lock_guard<std::mutex> guard(namesLock_);
    // Pushed from the highest index down and taken from the back, the names leave in the order GL
    // gave them; names[0] is already the caller's. If two threads find the list empty, both blocks
    // join it.
    for (size_t i = kBufferNameBlock; i-- > 1;)
        if (names[i] != 0) freeNames_.push_back(names[i]);
    return names[0]; // 0 without a GL context
}

size_t PWQuadStore::namesLeft() const {
    std::lock_guard<std::mutex> guard(namesLock_);
    return freeNames_.size();
}

PWQuadStore::Entry* PWQuadStore::slot(uint32_t buffer) {
    if (buffer >= kTableNames) return &beyondTable_[buffer];
    // Growing may move the table, so an Entry pointer from an earlier slot() or find() must not be
    // used after this.
    if (buffer >= table_.size()) table_.resize(std::max<size_t>(buffer + 1, 2 * table_.size()));
    return &table_[buffer];
}

void PWQuadStore::store(uint32_t buffer, const Quad& quad, bool isStatic) {
    if (buffer == 0) return;
    Entry& entry = *slot(buffer);
    if (!entry.filled) ++filled_;
    entry.quad = quad;
    entry.isStatic = isStatic;
    entry.uploaded = false;
    entry.filled = true;
}

PWQuadStore::Entry* PWQuadStore::find(uint32_t buffer) {
    if (buffer < table_.size()) return table_[buffer].filled ? &table_[buffer] : nullptr;
    if (buffer < kTableNames) return nullptr;
    const auto it = beyondTable_.find(buffer);
    return it == beyondTable_.end() ? nullptr : &it->second;
}

void PWQuadStore::upload(uint32_t buffer, Entry& entry) {
    if (entry.uploaded) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof entry.quad, entry.quad.data(),
                 entry.isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    entry.uploaded = true;
}

void PWQuadStore::deleteBuffers(int count, const uint32_t* buffers) {
    for (int i = 0; i < count; ++i) {
        const uint32_t buffer = buffers[i];
        if (buffer < table_.size()) {
            if (table_[buffer].filled) --filled_;
            table_[buffer] = Entry{};
        } else if (buffer >= kTableNames) {
            // erase() returns 0 or 1, so a name never filled leaves the count alone.
            filled_ -= beyondTable_.erase(buffer);
        }
    }
    glDeleteBuffers(count, buffers);
}

} // namespace tonaro
