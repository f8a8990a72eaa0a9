#pragma once
// The plug-in C API as 160 fixed slots, each bound to the library's function of the slot's name.
// Bound on the main thread when the library loads; read without a lock from any thread afterwards,
// the render thread too, since it no longer changes.
#include <array>
#include <cstddef>
#include <map>

#include "hostrel/host/HostrelExport.h"
#include "hostrel/host/ZCDLLInterface.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140 {

using ZTPluginFunction = void (*)();

class HOSTREL_API ZCQuarviAPIFuncPtrs : public Utils::ZCDLLInterface {
public:
    static constexpr std::size_t kSlotCount = 160;
    /** Slots 0 to 105: the functions every plug-in library exports. */
    static constexpr std::size_t kRequiredSlotCount = 106;

    using NameMap = std::map<ZCFixedString<127>, ZTPluginFunction>;

    /** The exported name of a slot; null past the last one. */
    static const char* SlotName(std::size_t slot);
    /** The slot of a name; -1 for a name of no slot. */
    static int SlotOf(const char* name);

    void InitFuncPtrsAndMap() override;
    void AssignFuncPtrsFromMap() override;

    NameMap& GetNameMap() { return fNameMap; }
    ZTPluginFunction GetSlot(std::size_t slot) const { return slot < kSlotCount ? fSlots[slot] : nullptr; }
    /** The slot's function as the type its caller uses. */
    template <typename Function> Function Get(std::size_t slot) const {
        return reinterpret_cast<Function>(GetSlot(slot));
    }
    /** The first of slots 0 to 105 left empty; -1 when all are bound. */
    int FirstEmptyRequiredSlot() const;

private:
    NameMap fNameMap;
    std::array<ZTPluginFunction, kSlotCount> fSlots{};
};

} // namespace qrQuarviV12_6_0_140
