/*
 * Registers procedure records in an init and an exit list and runs them in the lists' order. The
 * constructor creates a list on first use, and a run deletes it once it is finished, so a null
 * list means that nothing is waiting. Running the init list also sets the flag without which the
 * exit procedures are dropped uncalled.
 */
#include "brimvale/base/OneTimeProcedure.h"

#include "brimvale/base/OneTimeProcedureSorter.h"
#include "brimvale/base/TOrderedArray.h"

namespace Brimvale {

namespace {

using ProcedureList = TOrderedArray<OneTimeProcedureSorter>;

constexpr int32_t kListRoom = 64;

/** Trivially destructible: the lists outlive every static that registers into them. */
struct ProcedureLists {
    ProcedureList* init = nullptr;
    ProcedureList* exit = nullptr;
    bool initDone = false;
};

ProcedureLists& lists() {
    static ProcedureLists procedures;
    return procedures;
}

void discard(ProcedureList*& list) {
    delete list;
    list = nullptr;
}

} // namespace

OneTimeProcedure::OneTimeProcedure(bool isInit, Procedure procedure, const char* name, uint32_t priority)
    : name_(name), priority_(priority), procedure_(procedure) {
    // A reference to the pointer, so that the list made on the next line is stored in the shared
    // state.
    ProcedureList*& list = isInit ? lists().init : lists().exit;
    if (list == nullptr) list = new ProcedureList(kListRoom, kListRoom);
    list->add({this});
}

bool OneTimeProcedure::runInit(uint32_t maxPriority) {
    ProcedureLists& procedures = lists();
    // Set before the list is looked at, so a run with no init procedures, or with a failing one,
    // still lets the exit procedures run.
    procedures.initDone = true;
    ProcedureList*& list = procedures.init;
    if (list == nullptr) return true;
    for (int32_t ran = 0; ran < list->count(); ++ran) {
        const OneTimeProcedure* record = list->at(ran).record;
        if (record->priority() > maxPriority) {
            // Takes off the front the records that were run: with `ran` at 2, two are removed and
            // the record just examined becomes the first for the next call.
            while (ran-- > 0)
                list->removeAt(0);
            return true;
        }
        if (record->procedure() != nullptr && !record->procedure()()) {
            discard(list);
            return false;
        }
    }
    discard(list);
    return true;
}

bool OneTimeProcedure::runTerminate() {
    ProcedureLists& procedures = lists();
    ProcedureList*& list = procedures.exit;
    if (list == nullptr) return true;
    if (procedures.initDone) {
        for (int32_t i = 0; i < list->count(); ++i) {
            if (auto procedure = list->at(i).record->procedure()) procedure();
        }
    }
    discard(list);
    return true;
}

} // namespace Brimvale
