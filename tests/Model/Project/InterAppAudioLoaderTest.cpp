/*
 * Sends connection notices to an InterAppAudioLoader and checks its loading state, its background
 * audio calls and the popups it asks for. Each test builds a LoaderRig, whose loader calls back
 * into the rig's own fields and popup recorder. The notices go through the platform's notification
 * center rather than to the loader itself, so the rig must exist before the first post. The
 * expectations follow each post directly and so count on the loader having handled it by then.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Model/Project/InterAppAudioLoader.h"
#include "Model/ViewModels/PopupPresenter.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "platform/NotificationCenter.h"

namespace tonaro {
namespace {

/** Records the messages shown. */
class RecordingPopups final : public PopupPresenter {
public:
    std::vector<PopupContent> shown;
    PopupPtr showMessage(const PopupContent& content, bool) override {
        shown.push_back(content);
        // No popup object exists here, so the loader has to carry on with null as its handle.
        return nullptr;
    }
    PopupPtr showProgress(const PopupContent&, std::function<float()>, bool) override { return nullptr; }
    void dismiss(const PopupPtr&) override {}
    bool isShown(const PopupPtr&) override { return false; }
    void dismissProgressPopups() override {}
};

struct LoaderRig {
    RecordingPopups popups;
    bool playing = false;
    int backgroundAudioCalls = 0;
    // Stays the last member: the services point at the fields above, which must be built before
    // the loader and outlive it. The lambdas hold this, so a rig must stay where it was built.
    InterAppAudioLoader loader{InterAppAudioLoader::Services{[this] { return playing; },
                                                             [this](bool) { ++backgroundAudioCalls; }, &popups}};

    static std::shared_ptr<SNInterAppNode> node(uint32_t id, const std::string& name) {
        auto n = std::make_shared<SNInterAppNode>(id);
        n->setName(name);
        return n;
    }
    static void post(const char* notice, const std::shared_ptr<SNInterAppNode>& node) {
        // The node travels as a void pointer, so a reader of "node" has to cast it back to exactly
        // this type.
        platform::post(notice, {{"node", std::static_pointer_cast<void>(node)}});
    }
};

TEST(InterAppAudioLoaderTest, TracksConnectionsUnderWay) {
    LoaderRig rig;
    auto node = LoaderRig::node(7, "Keys");
    LoaderRig::post("SNInterAppConnecting", node);
    EXPECT_TRUE(rig.loader.isLoading());
    LoaderRig::post("SNInterAppConnected", node);
    EXPECT_FALSE(rig.loader.isLoading());
    // Connecting and connected together make one call; the rig ignores the value passed.
    EXPECT_EQ(rig.backgroundAudioCalls, 1);
    EXPECT_TRUE(rig.popups.shown.empty());
}

TEST(InterAppAudioLoaderTest, AFailedConnectionShowsTheErrorOnlyWhenItWasSeenBeginningAndNothingPlays) {
    struct Row {
        const char* name;
        bool connecting;
        bool playing;
        const char* nodeName;
        const char* expectedText; // null: no popup
    } rows[] = {
        {"seen, stopped", true, false, "Keys", "Error: Could not connect to Keys."},
        {"without a name", true, false, "", "Error: Could not connect to app."},
        {"while playing", true, true, "Keys", nullptr},
        {"never seen beginning", false, false, "Keys", nullptr},
    };
    for (const Row& r : rows) {
        LoaderRig rig;
        rig.playing = r.playing;
        auto node = LoaderRig::node(9, r.nodeName);
        if (r.connecting) LoaderRig::post("SNInterAppConnecting", node);
        // In the last row this is the first the loader hears of the node, so it has no connection
        // to report as failed.
        LoaderRig::post("SNInterAppConnectionFailed", node);
        EXPECT_FALSE(rig.loader.isLoading()) << r.name;
        if (!r.expectedText) {
            EXPECT_TRUE(rig.popups.shown.empty()) << r.name;
            continue;
        }
        ASSERT_EQ(rig.popups.shown.size(), 1u) << r.name;
        const PopupContent& popup = rig.popups.shown[0];
        EXPECT_EQ(popup.title, "Inter-App Audio Error");
        // Searching back from position 0 matches at the start alone, so the message may go on
        // after the expected sentence.
        EXPECT_EQ(popup.text.rfind(r.expectedText, 0), 0u) << popup.text;
        EXPECT_EQ(popup.icon, "popup_icon_error");
        EXPECT_TRUE(popup.hasOkBtn);
        EXPECT_FALSE(popup.hasCancelBtn);
    }
}

TEST(InterAppAudioLoaderTest, ClearingErrorPopupsForgetsTheConnectionsUnderWay) {
    LoaderRig rig;
    auto node = LoaderRig::node(3, "Keys");
    LoaderRig::post("SNInterAppConnecting", node);
    rig.loader.clearErrorPopups();
    EXPECT_FALSE(rig.loader.isLoading());
    // The same failure shows an error for a node seen connecting; here the clearing has made node
    // 3 unknown again.
    LoaderRig::post("SNInterAppConnectionFailed", node);
    EXPECT_TRUE(rig.popups.shown.empty());
}

} // namespace
} // namespace tonaro
