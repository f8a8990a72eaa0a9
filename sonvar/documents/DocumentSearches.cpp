#include "sonvar/documents/DocumentSearches.h"

#include "sonvar/documents/DocumentInterfaces.h"

namespace Sonvar {

namespace {

IObjectDoc* walkAll(IObjectDoc* doc, const std::function<bool(IObjectDoc*)>& visit) {
    if (visit(doc)) return doc;
    for (int32_t i = 0; i < doc->countChildren(); ++i) {
        if (IObjectDoc* child = doc->getChild(i); child != nullptr) {
            if (IObjectDoc* found = walkAll(child, visit); found != nullptr) return found;
        }
    }
    return nullptr;
}

IObjectDoc* walkModules(IObjectDoc* doc, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) {
    if (visit(doc)) return doc;
    auto* container = docAs<IModuleContainerDoc>(doc);
    if (container == nullptr) return nullptr;
    if ((flags & kWalkMidiModules) != 0) {
        for (int32_t i = 0; i < container->getMidiModuleCount(); ++i) {
            if (IObjectDoc* module = container->getMidiModule(i); visit(module)) return module;
        }
    }
    for (int32_t i = 0; i < container->getBusCount() && (flags & (kWalkBuses | kWalkInserts)) != 0; ++i) {
        IBusDoc* bus = container->getBus(i);
        if ((flags & kWalkBuses) != 0 && visit(bus)) return bus;
        for (int32_t k = 0; k < bus->getInsertCount() && (flags & kWalkInserts) != 0; ++k) {
            if (IObjectDoc* insert = bus->getInsert(k); insert != nullptr && visit(insert)) return insert;
        }
    }
    return nullptr;
}

} // namespace

IObjectDoc* walkDocuments(IObjectDoc* root, uint32_t flags, const std::function<bool(IObjectDoc*)>& visit) {
    if (root == nullptr) return nullptr;
    return flags == kWalkAll ? walkAll(root, visit) : walkModules(root, flags, visit);
}

IObjectDoc* findDocByUIDIn(const Brimvale::FUID& uid, IObjectDoc* root, uint32_t flags) {
    return walkDocuments(root, flags, [&uid](IObjectDoc* doc) { return doc->getUID() == uid; });
}

IObjectDoc* findDocByUID(const Brimvale::FUID& uid, IObjectDoc* root) { return findDocByUIDIn(uid, root, kWalkAll); }

IObjectDoc* findModuleByUIDUpwards(IObjectDoc* layer, const Brimvale::FUID& uid) {
    for (IObjectDoc* walk = docAs<ILayerDoc>(layer); walk != nullptr; walk = docAs<ILayerDoc>(walk->getParent())) {
        if (IObjectDoc* found = findDocByUIDIn(uid, walk, kWalkMidiModules | kWalkBuses | kWalkInserts); found != nullptr)
            return found;
    }
    return nullptr;
}

bool isInsideLayer(IObjectDoc* doc) {
    IObjectDoc* parent = doc != nullptr ? doc->getParent() : nullptr;
    if (parent == nullptr) return false;
    return docAs<ILayerDoc>(parent) != nullptr || docAs<ILayerDoc>(parent->getParent()) != nullptr;
}

} // namespace Sonvar
