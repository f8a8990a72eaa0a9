#pragma once
// Header-only helpers shared by the layer-module tests and benchmark: the plug controller's side
// that keeps what it is handed, and a module processor made by its create function.

#include <utility>
#include <vector>

#include "brimvale/base/FUnknown.h"
#include "sonvar/registry/IPlugParametersCallbacks.h"

namespace SonvarTesting {

/** The plug controller's side: the tree's root, the context, and the calls made. */
class RecordingPlugCallbacks final : public Sonvar::IPlugParametersCallbacks {
public:
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return -1;
    }
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Sonvar::IInstanceDoc* getInstanceDoc() override { return instance; }
    Sonvar::IObjectContext* getObjectContext() override { return context; }
    void sendParameterToProcessor(int32_t id, double value) override { sent.emplace_back(id, value); }
    int32_t setPlugParameter(int32_t id, double value) override {
        plugSet.emplace_back(id, value);
        return 0;
    }
    Brimvale::FUnknown* reservedCallback() override { return nullptr; }

    Sonvar::IInstanceDoc* instance = nullptr;
    Sonvar::IObjectContext* context = nullptr;
    std::vector<std::pair<int32_t, double>> sent;
    std::vector<std::pair<int32_t, double>> plugSet;
};

/** The `T` interface (one reference) of what `create` makes. */
template <class T> T* createdAs(Brimvale::FUnknown* (*create)(void*)) {
    Brimvale::FUnknown* object = create(nullptr);
    void* found = nullptr;
    object->findInterface(T::iid, &found);
    object->release();
    return static_cast<T*>(found);
}

} // namespace SonvarTesting
