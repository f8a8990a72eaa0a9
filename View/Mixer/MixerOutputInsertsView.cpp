/*
 * Adapts the inserts panel to a bus set directly by setBus instead of a track. The overrides map
 * slots to effects: the fixed slot follows the end of the chain, the others count from its start,
 * and both read the bus through the locked accessor.
 */
#include "View/Mixer/MixerOutputInsertsView.h"

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Sonnery/Buses/SNBus.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {
constexpr uint32_t kMasterInsertsEntry = 959;
constexpr uint32_t kMasterHeaderEntry = 161;
} // namespace

MixerOutputInsertsView::MixerOutputInsertsView(PWNodeGroup* parent, uint16_t z)
    : MixerOutputInsertsView(Pixwell::sharedInstance(), parent, z) {}

MixerOutputInsertsView::MixerOutputInsertsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z)
    : MixerInsertsView(pixwell, parent, z) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    setContentHeight(gc.getSize(kMasterInsertsEntry).height -
                     std::rint(gc.getSize(kMasterHeaderEntry).height * 0.5));
    headerLabel()->setText(platform::L("Master Inserts"));
    removeSwapButton();
    removeSlotNodes(kSlotCapacity - 1);
    setSlotFixed(kFixedSlot, true);
    // The base constructor sized the frame for the old content height, so it is worked out again
    // here.
    const platform::CGRect r = rootGroup()->frame();
    const auto h = float(headerHeight() * 0.5 + contentHeight());
    setFrame({{r.origin.x, r.origin.y + (r.size.height - h)}, {r.size.width, h}});
}

std::shared_ptr<SNBus> MixerOutputInsertsView::bus() const {
    std::lock_guard guard(sectionLock());
    return bus_;
}

void MixerOutputInsertsView::setBus(std::shared_ptr<SNBus> bus) {
    std::lock_guard guard(sectionLock());
    bus_ = std::move(bus);
}

std::shared_ptr<SNBus> MixerOutputInsertsView::getBusForSlot(uint8_t) const {
    return bus();
}

uint8_t MixerOutputInsertsView::getEffectIndexForSlot(uint8_t slot) const {
    if (slot < kSlotCapacity && slotFixed(slot) && slotFixed(kFixedSlot)) {
        // With 3 effects the fixed slot answers index 2. With no bus or no effects, 0 - 1 wraps to
        // 255, an index past any effect.
        const auto b = bus();
        return uint8_t((b ? b->getEffectCount() : 0) - 1);
    }
    return slot;
}

uint8_t MixerOutputInsertsView::getEffectCountToCheckForSlot(uint8_t slot, uint8_t effectCount) const {
    // With 3 effects the free slots are checked against 2, so index 2 appears in the fixed slot
    // alone.
    if (slot < kSlotCapacity && slotFixed(slot)) return effectCount;
    return slotFixed(kFixedSlot) && effectCount > 0 ? uint8_t(effectCount - 1) : effectCount;
}

} // namespace tonaro
