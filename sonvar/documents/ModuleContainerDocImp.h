#pragma once
// The MIDI modules and busses that the instance, every slot and every layer hold beside their own
// children: the two lists, their processors plugged into the container's processors of every
// engine index, undoable list edits, persistence, copy and comparison.

#include <cstdint>
#include <vector>

#include "sonvar/documents/MultiProcessorImp.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class ModuleContainerProcessor;

class ModuleContainerDocImp : public MultiProcessorImp {
public:
    /** Change-mask bit of a soloed bus's events. */
    static constexpr uint64_t kSoloedBusMask = 0x800000000;
    static constexpr int32_t kBusSoloParameter = 13;

    ModuleContainerDocImp() = default;
    /** The modules are released by removeAllModules, which the owner runs from dispose. */
    ~ModuleContainerDocImp();

    void bindDocument(IModuleContainerDoc* doc, ObjectDocImp* base) {
        doc_ = doc;
        base_ = base;
    }

    int32_t getMidiModuleCount() const { return int32_t(midiModules_.size()); }
    IMidiModuleDoc* getMidiModule(int32_t index) const;
    int32_t getBusCount() const { return int32_t(busses_.size()); }
    IBusDoc* getBus(int32_t index) const;

    // Edits through the undo context when the document reaches one, else direct.
    int32_t insertMidiModule(int32_t index, IMidiModuleDoc* module);
    bool removeMidiModule(int32_t index);
    int32_t insertBus(int32_t index, IBusDoc* bus);
    bool removeBus(int32_t index);

    /** Clamps the index into the list; plugs the module's processors into the container's
        processors of every engine index. -1, and nothing left plugged, when any cannot be. */
    int32_t _insertMidiModule(int32_t index, IMidiModuleDoc* module);
    /** Unplugs first; a refusal half-way keeps the module in the list. */
    bool _removeMidiModule(int32_t index);
    int32_t _insertBus(int32_t index, IBusDoc* bus);
    bool _removeBus(int32_t index);

    /** The children's processors of engine index `index` into `container`, modules then busses. */
    bool createChildProcessors(int32_t index, ModuleContainerProcessor* container);
    /** With `wholeTree` the container is dropped whole and not edited. */
    bool releaseChildProcessors(int32_t index, ModuleContainerProcessor* container, bool wholeTree);
    void removeAllModules();
    int32_t countModuleChildren() const { return getBusCount() + getMidiModuleCount(); }
    /** Busses first, then MIDI modules. */
    IObjectDoc* getModuleChild(int32_t index) const;
    void setModulesRemoved(bool removed);
    /** Name and attributes, then copies of the modules and busses inserted into `target`. */
    void cloneModules(ModuleContainerDocImp& target);
    bool isEqualModules(ModuleContainerDocImp& other);
    /** "midiModules" and "busses" as numbered lists, each only when not empty. */
    bool storeModules(Brimvale::FAttributes& tree);
    /** Inserted at their stored indexes (processors made first), then restored; a gap fails, a
        name that is no number ends the list. */
    bool restoreModules(Brimvale::FAttributes& tree);

private:
    struct MidiKind;
    struct BusKind;
    template <class Kind> int32_t insertChild(int32_t index, typename Kind::Child* child);
    template <class Kind> bool removeChild(int32_t index);
    template <class Kind> int32_t insertUndoable(int32_t index, typename Kind::Child* child);
    template <class Kind> bool removeUndoable(int32_t index);
    template <class Kind> bool plugChildren(int32_t index, ModuleContainerProcessor* container);
    template <class Kind> bool unplugChildren(int32_t index, ModuleContainerProcessor* container, bool wholeTree);
    template <class Kind> void cloneChildren(ModuleContainerDocImp& target);
    template <class Kind> bool storeList(Brimvale::FAttributes& tree);
    template <class Kind> bool restoreList(Brimvale::FAttributes& tree);
    /** Unplugs the processors of engine indexes `last` down to 0 (the index's own released too). */

    IModuleContainerDoc* doc_ = nullptr;
    ObjectDocImp* base_ = nullptr;
    std::vector<IMidiModuleDoc*> midiModules_;
    std::vector<IBusDoc*> busses_;
};

/** The container operations of a kind's interface over the container part. */
template <class Interface> class ModuleContainerDocBase : public MultiProcessorDoc<Interface, ModuleContainerDocImp> {
public:
    ModuleContainerDocBase() { this->bindDocument(this, this); }
    int32_t getMidiModuleCount() override { return ModuleContainerDocImp::getMidiModuleCount(); }
    IMidiModuleDoc* getMidiModule(int32_t index) override { return ModuleContainerDocImp::getMidiModule(index); }
    int32_t insertMidiModule(int32_t index, IMidiModuleDoc* module) override {
        return ModuleContainerDocImp::insertMidiModule(index, module);
    }
    bool removeMidiModule(int32_t index) override { return ModuleContainerDocImp::removeMidiModule(index); }
    int32_t getBusCount() override { return ModuleContainerDocImp::getBusCount(); }
    IBusDoc* getBus(int32_t index) override { return ModuleContainerDocImp::getBus(index); }
    int32_t insertBus(int32_t index, IBusDoc* bus) override { return ModuleContainerDocImp::insertBus(index, bus); }
    bool removeBus(int32_t index) override { return ModuleContainerDocImp::removeBus(index); }
    int32_t countChildren() override { return this->countModuleChildren(); }
    IObjectDoc* getChild(int32_t index) override { return this->getModuleChild(index); }
    void setRemoved(bool removed) override { this->setModulesRemoved(removed); }
    void dispose() override { this->removeAllModules(); }
    bool storeAttributes(Brimvale::FAttributes& tree) override { return this->storeModules(tree); }
    bool restoreAttributes(Brimvale::FAttributes& tree) override { return this->restoreModules(tree); }
};

/** The slot step of an object path: the document's position among its instance's slots, or -1. */
int32_t slotIndexInInstance(IObjectDoc* doc);

} // namespace Sonvar
