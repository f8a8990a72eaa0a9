#pragma once

#include <memory>
#include <vector>

#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "platform/Sync.h"

namespace tonaro {

class PWTextureManager;

/** A node that holds child nodes and draws them in ascending z. Minimal form: the child
    list and the per-frame passes; the widget factories come with the nodes. */
class PWNodeGroup : public PWNodeTemplate {
public:
    explicit PWNodeGroup(PWTextureManager* textureManager) : textureManager_(textureManager) {}

    PWTextureManager* textureManager() const { return textureManager_; }

    /** nullptr: nothing. Sets the child's parent group and appends it; re-sorts before the
        next pre-render. */
    void addNode(std::shared_ptr<PWNodeTemplate> node);
    /** Empties the list at once. */
    void removeAllNodes();
    size_t nodeCount() const;

    void animate() override;
    /** Sorts the children when asked to, then pre-renders the visible ones. */
    void preRender() override;
    /** Draws the children that answer isVisible(), in list order. */
    void render() override;
    /** Visible, and a visible child animates. */
    bool areAnimationsActive() const override;

private:
    std::vector<std::shared_ptr<PWNodeTemplate>> snapshot() const;

    PWTextureManager* textureManager_; // not owned
    mutable platform::Semaphore nodesLock_{1};
    std::vector<std::shared_ptr<PWNodeTemplate>> nodes_; // guarded by nodesLock_
    bool requireSorting_ = false;                        // guarded by nodesLock_
};

} // namespace tonaro
