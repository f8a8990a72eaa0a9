// The headless app with the shipped equaliser on an audio track's insert, saved, and its start then
// marked as one that took the app down: the project loads again with the insert refused. Its slot
// says that it does not run and how to bring it back, with no power button; its edit button opens
// a panel that says the same over the panel's dark background, with no spinner, no blank area and
// no power button in the rack.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Model/Effects/EffectMediator.h"
#include "Model/File/FileManager.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Effects/EffectAUView.h"
#include "View/Effects/EffectRackView.h"
#include "tests/App/EffectEndToEndSupport.h"
#include "tests/App/EqualiserSlotSupport.h"

namespace tonaro {
namespace {

using test::EqualiserSlot;

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class RefusedInsertViewsScript {
public:
    explicit RefusedInsertViewsScript(AppDelegate&) {}

    std::string run(AppDelegate& delegate) {
        if (std::string failure = refuseTheSavedEqualiser(delegate); !failure.empty()) return failure;
        if (std::string failure = slot_.showInserts(delegate); !failure.empty()) return failure;
        InspectorInserts& inserts = *delegate.viewController()->guiController()->inspectorView()->sectionInserts();
        const uint8_t slot = slot_.slot();
        const auto said = [&] {
            const std::string text = inserts.nameLabel(slot)->getText();
            return holds(text, "Eqwell 10 Stereo") && holds(text, "Not running") && holds(text, "tap again");
        };
        if (!test::waitUntil([&] { return said() && !inserts.btnPower(slot)->visible(); }, EqualiserSlot::kStepSeconds))
            return "the refused slot shows \"" + inserts.nameLabel(slot)->getText() + "\" with its power button " +
                   (inserts.btnPower(slot)->visible() ? "shown" : "hidden");

        slot_.tapEditButton(delegate);
        EffectRackView& rack = *delegate.viewController()->guiController()->effectRackView();
        const int32_t target = EffectMediator::getTargetId(slot_.insert().get());
        auto* panel = test::showEffectPanel<EffectAUView>(rack, target, EqualiserSlot::kStepSeconds, false);
        if (!panel) return "the edit button opened no hosted effect panel";
        const auto told = [&] {
            const PWLabel* label = panel->notRunningLabel();
            const std::string text = label ? label->getText() : std::string();
            return label && label->visible() && holds(text, "Eqwell 10 Stereo") && holds(text, "is not running") &&
                   holds(text, "Choose it again from the list of effects");
        };
        if (!test::waitUntil([&] { return told() && panel->bgWithTexture()->visible(); }, EqualiserSlot::kStepSeconds))
            return std::string("the refused panel ") + (told() ? "says it does not run" : "does not say it does not run") +
                   " and its background is " + (panel->bgWithTexture()->visible() ? "shown" : "not shown");
        if (panel->spinner()->visible()) return "the refused panel turns a spinner";
        const std::shared_ptr<PWTexture> background = panel->bgWithTexture()->getTextureForState(0);
        if (!background || !background->loaded()) return "the refused panel's background is blank";
        if (rack.btnPower()->visible()) return "the rack shows a power button for the refused insert";
        return {};
    }

private:
    /** The equaliser chosen, saved, marked as crashed and loaded again: refused and told. */
    std::string refuseTheSavedEqualiser(AppDelegate& delegate) {
        if (std::string failure = slot_.prepare(delegate); !failure.empty()) return failure;
        if (std::string failure = slot_.choose(delegate); !failure.empty()) return "the choice: " + failure;
        if (!slot_.awaitUnit()) return "the chosen equaliser did not start";
        Project& project = Project::sharedInstance();
        project.save();
        const std::string saved = FileManager::sharedInstance().getProjectFilePath(project.projectFileName());
        const uint32_t subType = slot_.insert()->node()->compDesc().componentSubType;
        return slot_.loadRefused(saved, subType);
    }

    EqualiserSlot slot_;
};

TEST(RefusedInsertViewsEndToEnd, TheSlotAndTheEditorOfARefusedInsertSayItDoesNotRunAndHowToBringItBack) {
    test::expectEqualiserScriptPasses("refused insert views script", [](AppDelegate& delegate) {
        return RefusedInsertViewsScript(delegate).run(delegate);
    });
}

} // namespace
} // namespace tonaro
