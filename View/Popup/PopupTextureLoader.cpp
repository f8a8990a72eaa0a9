#include "View/Popup/PopupTextureLoader.h"

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

void attachPopupTexture(PWNode* node, const std::shared_ptr<PWTexture>& texture) {
    if (texture && node->getStateOfTextureWithPath(texture->filepath()) == 0 && node->getTextureCount() == 1) return;
    node->removeAllTextures();
    node->addTexture(texture);
}

} // namespace

PopupTextureLoader::PopupTextureLoader(Pixwell& pixwell) : pixwell_(pixwell) {
    gate_->builderHolds = !platform::isMainThread();
}

PopupTextureLoader::~PopupTextureLoader() {
    std::vector<std::function<void()>> held; // they hold the gate: let go of after the unlock
    std::lock_guard guard(gate_->lock);
    gate_->open = false;
    held.swap(gate_->held);
}

void PopupTextureLoader::onMainQueue(const std::shared_ptr<Gate>& gate, std::function<void()> step) {
    platform::DispatchQueue::main().async([gate, step = std::move(step)]() mutable {
        {
            std::lock_guard guard(gate->lock);
            if (!gate->open) return; // held now, it would keep the gate that holds it
            if (gate->builderHolds) {
                gate->held.push_back(std::move(step));
                return;
            }
        }
        step();
    });
}

void PopupTextureLoader::handOver() {
    if (!gate_->builderHolds.load()) return;
    std::vector<std::function<void()>> held;
    {
        std::lock_guard guard(gate_->lock);
        if (!gate_->builderHolds) return;
        gate_->builderHolds = false;
        held.swap(gate_->held);
    }
    for (auto& step : held)
        step();
}

void PopupTextureLoader::setTexture(PWNode* node, const std::string& name) {
    if (name.empty()) {
        node->removeAllTextures();
        return;
    }
    PWTextureManager& textures = pixwell_.textureManager();
    if (platform::isMainThread()) {
        attachPopupTexture(node, textures.addTextureNamed(name));
        return;
    }
    if (std::shared_ptr<PWTexture> loaded = textures.getTextureNamed(name)) {
        attachPopupTexture(node, loaded);
        return;
    }
    // A popup gone before the task runs may have taken its scene's texture manager with it,
    // so the gate is looked at before loading too (loading itself may wait for the main
    // thread, which may be the one closing the gate: it is not held meanwhile). The loaded
    // texture is attached on the main queue, where the popup's nodes are changed once shown;
    // the queued attachment does not keep it, so that it goes with its manager and never
    // outlives the render thread it unloads on.
    platform::DispatchQueue::global(platform::QueuePriority::Default).async([gate = gate_, &textures, node, name] {
        {
            std::lock_guard guard(gate->lock);
            if (!gate->open) return;
        }
        const std::shared_ptr<PWTexture> loaded = textures.addTextureNamed(name);
        onMainQueue(gate,
                    [gate, node, texture = std::weak_ptr<PWTexture>(loaded), found = loaded != nullptr] {
                        std::lock_guard guard(gate->lock);
                        if (!gate->open) return;
                        const std::shared_ptr<PWTexture> attached = texture.lock();
                        if (found && !attached) return; // let go of by its manager meanwhile
                        attachPopupTexture(node, attached);
                    });
    });
}

void PopupTextureLoader::runOnMain(std::function<void()> task, std::weak_ptr<const void> popup) {
    if (platform::isMainThread()) {
        task();
        return;
    }
    const bool owned = !popup.expired();
    onMainQueue(gate_, [gate = gate_, task = std::move(task), popup = std::move(popup), owned] {
        std::shared_ptr<const void> kept; // let go of after the gate's unlock
        std::lock_guard guard(gate->lock);
        if (!gate->open) return;
        kept = popup.lock();
        if (owned && !kept) return; // its end is under way, about to close the gate
        task();
    });
}

} // namespace tonaro
