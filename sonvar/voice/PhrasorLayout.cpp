/*
 * Assembles the shared parameter layout of the phrase player: its own parameters, one group for
 * each variation and one for the recorder, then the lookups and the default components.
 */
#include "sonvar/voice/PhrasorLayout.h"

#include <atomic>
#include <string>

#include "brimvale/base/FLock.h"
#include "sonvar/core/ComponentLayout.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/EventRecorder.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorState.h"

namespace Sonvar {

const ComponentLayout& phrasorComponentLayout() {
    static std::atomic<ComponentLayout*> published{nullptr};
    static Brimvale::Base::Thread::FLock lock;
    return *ComponentLayout::publishedOnce(published, lock, [] {
        auto* made = new ComponentLayout(kPhrasorProcessorClassId);
        const ParameterTable& own = phrasorParameterTable();
        const ParameterTable& state = phrasorStateParameterTable();
        const ParameterTable& recorder = eventRecorderParameterTable();
        made->addParameters(own.rows, own.count);
        // Starts at 1 because number 0 is the main state. The variations share one table of rows,
        // and the group number is the variation number.
        for (int32_t n = 1; n < PhrasorAlgo::kVariations; ++n) {
            const std::string name = "State" + std::to_string(n);
            made->addComponentGroup(name.c_str(), n, state.rows, state.count, nullptr);
        }
        made->addComponentGroup("Recorder", PhrasorAlgo::kRecorderGroup, recorder.rows, recorder.count, nullptr);
        // Both lookups are built after the last group has been added, so that they cover every
        // row.
        made->buildGroupIndex();
        made->buildIdHash();
        // Each variation has a default component of its own, set before the defaults are
        // initialised together.
        for (int32_t n = 1; n < PhrasorAlgo::kVariations; ++n) made->setDefaultComponent(n, new DefaultComponent<PhrasorState>);
        made->setDefaultComponent(PhrasorAlgo::kRecorderGroup, new DefaultComponent<EventRecorderComponent>);
        made->initDefaultComponents();
        return made;
    });
}

} // namespace Sonvar
