#include "View/Popup/PopupQuantizeView.h"

#include "Model/Project/MidiRegion.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "platform/Localize.h"

namespace tonaro {

std::string PopupQuantizeView::getGridString() const {
    const QuantParams q = project_.quantization();
    if (q.grid == 0) return platform::L("OFF");
    const char* suffix = q.tuplet == 3 ? "T" : (q.tuplet == 2 ? "D" : "");
    return "1/" + std::to_string(q.grid) + suffix;
}

bool PopupQuantizeView::getAutoQuantize() const {
    return project_.quantization().autoQ;
}

bool PopupQuantizeView::apply() {
    QuantParams q = project_.quantization();
    q.ticksPerBar = project_.song().ticksPerBar();
    q.ticksPerBeat = project_.song().ticksPerBeat();
    bool quantized = false;
    for (const auto& region : regions()) {
        const auto midi = std::dynamic_pointer_cast<MidiRegion>(region);
        if (!midi) continue;
        midi->quantizeNotes(applyToSelectedNotes() ? midi->getSelectedNotes() : midi->notes(), q, false);
        quantized = true;
    }
    if (quantized) project_.song().calculateEventsAndNotify(true);
    return quantized;
}

} // namespace tonaro
