#pragma once
// A layer: a module container with sub-layers and zones.
//
// Smallest form so far: the container part, sub-layers and zones appended as children, and the
// processor list filled by whoever builds the layer processors; its own keys, edits and the
// processor binding come with its own Parts.

#include <vector>

#include "sonvar/core/ModuleContainerProcessor.h"
#include "sonvar/documents/ModuleContainerDocImp.h"

namespace Sonvar {

template <class Interface> class LayerDocBase : public ModuleContainerDocBase<Interface> {
public:
    ~LayerDocBase() override { dropChildren(); }

    int32_t getLayerCount() override { return int32_t(layers_.size()); }
    ILayerDoc* getLayer(int32_t index) override { return at(layers_, index); }
    int32_t getZoneCount() override { return int32_t(zones_.size()); }
    IZoneDoc* getZone(int32_t index) override { return at(zones_, index); }
    /** Takes a reference of its own and becomes the child's parent. */
    void appendLayer(ILayerDoc* layer) { adopt(layers_, layer); }
    void appendZone(IZoneDoc* zone) { adopt(zones_, zone); }

    /** Modules and busses, then sub-layers, then zones. */
    int32_t countChildren() override { return this->countModuleChildren() + getLayerCount() + getZoneCount(); }
    IObjectDoc* getChild(int32_t index) override {
        if (index < this->countModuleChildren()) return this->getModuleChild(index);
        index -= this->countModuleChildren();
        if (index < getLayerCount()) return getLayer(index);
        return getZone(index - getLayerCount());
    }
    /** Layer processors are built by the processor binding. */
    bool createProcessor(int32_t) override { return false; }
    bool releaseProcessor(int32_t index, bool wholeTree) override {
        auto* container = processorAs<ModuleContainerProcessor>(this->processorAt(index));
        const bool released = this->releaseChildProcessors(index, container, wholeTree);
        return this->removeProcessorAt(index) && released;
    }
    void dispose() override {
        this->removeAllModules();
        dropChildren();
    }

private:
    template <class T> static T* at(const std::vector<T*>& list, int32_t index) {
        return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)] : nullptr;
    }
    template <class T> void adopt(std::vector<T*>& list, T* child) {
        if (child == nullptr) return;
        child->retain();
        list.push_back(child);
        child->setParent(this->self());
    }
    template <class T> static void drop(std::vector<T*>& list) {
        while (!list.empty()) {
            T* child = list.back();
            list.pop_back();
            child->setParent(nullptr);
            child->release();
        }
    }
    void dropChildren() {
        drop(zones_);
        drop(layers_);
    }

    std::vector<ILayerDoc*> layers_;
    std::vector<IZoneDoc*> zones_;
};

class LayerDoc final : public LayerDocBase<ILayerDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A23, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        return answerDocInterface(this, static_cast<ILayerDoc*>(this), iid,
                                  {classId, ILayerDoc::iid, IModuleContainerDoc::iid, IParameterProxy::iid}, obj);
    }
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
};

} // namespace Sonvar
