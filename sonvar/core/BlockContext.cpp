/*
 * Answers slot-dependent questions for a block, preferring the slot processor's data and falling
 * back to the engine's. Both note-id translations share one helper and differ only in whether the
 * slot table's answer is final.
 */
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

namespace {

/** The slot's table first; `chained`: its answer goes on through the engine's table. */
int32_t translateBack(const BlockContext& context, int32_t id, bool chained) {
    if (context.slotProcessor != nullptr) {
        const int32_t found = context.slotProcessor->noteIdTable().translate(id);
        if (found != -1) {
            // If the slot's table maps 7 to 5 and the engine's maps 5 to 3, the plain form answers
            // 5 and the chained form 3. Without an engine entry for 5, the chained form answers 5
            // too.
            if (!chained) return found;
            id = found;
        }
    }
    if (context.engine != nullptr) {
        const int32_t found = context.engine->noteIdTable().translate(id);
        if (found != -1) return found;
    }
    return id;
}

} // namespace

int32_t BlockContext::translateNoteId(int32_t id) const {
    return translateBack(*this, id, false);
}

int32_t BlockContext::hostNoteId(int32_t id) const {
    return translateBack(*this, id, true);
}

} // namespace Sonvar
