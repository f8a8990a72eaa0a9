#include "Pixwell/Nodes/PWNodeGroup.h"

#include <algorithm>

namespace tonaro {

void PWNodeGroup::addNode(std::shared_ptr<PWNodeTemplate> node) {
    if (!node) return;
    node->setParentGroup(this);
    platform::SemaphoreGuard guard(nodesLock_);
    nodes_.push_back(std::move(node));
    requireSorting_ = true;
}

void PWNodeGroup::removeAllNodes() {
    platform::SemaphoreGuard guard(nodesLock_);
    nodes_.clear();
}

size_t PWNodeGroup::nodeCount() const {
    platform::SemaphoreGuard guard(nodesLock_);
    return nodes_.size();
}

std::vector<std::shared_ptr<PWNodeTemplate>> PWNodeGroup::snapshot() const {
    platform::SemaphoreGuard guard(nodesLock_);
    return nodes_;
}

void PWNodeGroup::animate() {
    for (const auto& node : snapshot())
        if (node->visible()) node->animate();
}

void PWNodeGroup::preRender() {
    {
        platform::SemaphoreGuard guard(nodesLock_);
        if (requireSorting_) {
            std::stable_sort(nodes_.begin(), nodes_.end(),
                             [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
            requireSorting_ = false;
        }
    }
    for (const auto& node : snapshot())
        if (node->visible()) node->preRender();
}

void PWNodeGroup::render() {
    for (const auto& node : snapshot())
        if (node->isVisible()) node->render();
}

bool PWNodeGroup::areAnimationsActive() const {
    if (!visible()) return false;
    for (const auto& node : snapshot())
        if (node->visible() && node->areAnimationsActive()) return true;
    return false;
}

} // namespace tonaro
