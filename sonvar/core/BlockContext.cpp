#include "sonvar/core/BlockContext.h"

#include "sonvar/core/Engine.h"
#include "sonvar/core/SlotProcessor.h"

namespace Sonvar {

int32_t BlockContext::getSlotIndex() const {
    return slotProcessor != nullptr ? slotProcessor->slotIndex() : 0;
}

NoteIdTable* BlockContext::getNoteIdTable() const {
    if (slotProcessor != nullptr) return &slotProcessor->noteIdTable();
    return engine != nullptr ? &engine->noteIdTable() : nullptr;
}

int32_t BlockContext::translateNoteId(int32_t id) const {
    if (slotProcessor != nullptr) {
        const int32_t found = slotProcessor->noteIdTable().translate(id);
        if (found != -1) return found;
    }
    if (engine != nullptr) {
        const int32_t found = engine->noteIdTable().translate(id);
        if (found != -1) return found;
    }
    return id;
}

} // namespace Sonvar
