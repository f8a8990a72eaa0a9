// The audio controller lists the shell's plug-in types as embedded effect blueprints whose blocks
// create, find and delete the shell's instances.
#include <gtest/gtest.h>

#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/ViewModels/Settings.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Sonnery.h"
#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"
#include "tests/Model/Audio/TransportTestSupport.h"

namespace tonaro {
namespace {

namespace qr = qrQuarviV12_6_0_140;

/** Two equaliser types; instances are ids only, without units. */
class ListedTypes : public Hostrel_AUv3_AUX {
public:
    // The callback stands in for the shell's scan. The order of the codes sets the type numbers
    // used below: EQ2S is type 0 and EQAS type 1.
    ListedTypes()
        : Hostrel_AUv3_AUX([](qr::ZCQuarviComponentInfoList& out) {
              for (const char* code : {"EQ2S", "EQAS"}) {
                  qr::QuarviComponentInfo info;
                  info.componentSubType = qr::ZCFourCC(code);
                  info.shortName = code;
                  info.compProcCodeDesc.NumInputs = 2;
                  out.Add(info);
              }
              return 0;
          }) {}
    // Hands out ids counting up from 0 in order of creation, whatever the type, so the first
    // instance of type 1 has id 0.
    int32_t createPluginInstanceOfType(uint32_t type) override {
        created.push_back(type);
        return int32_t(created.size()) - 1;
    }
    void deletePluginId(uint32_t id) override { deleted.push_back(id); }
    std::vector<uint32_t> created, deleted;
};

TEST(AudioControllerEmbeddedPlugins, OneEmbeddedEffectPerPluginType) {
    testing::HeadlessEngine engine;
    Settings settings;
    auto list = std::make_shared<ListedTypes>();
    AudioController::Services services{engine.root.get(), &settings, nullptr, nullptr, nullptr, [] { return false; }};
    // The factory returns the test's own list, so what the blocks create and delete can be read
    // from it afterwards. It is set before the controller is built from the services.
    services.pluginListFactory = [list] { return list; };
    AudioController controller(services);
    controller.loadAudio();
    SNAudioUnitExt* host = engine.root->audioUnitExt();
    ASSERT_NE(host, nullptr);
    const auto nodes = host->getBlueprintNodesOfType(1, false, true);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->name(), "Quarvi: EQAS");
    EXPECT_EQ(nodes[1]->shortName(), "Quarvi: EQAS");
    EXPECT_TRUE(nodes[1]->embedded());
    EXPECT_EQ(nodes[1]->compDesc(), list->getAudioComponentDescriptionOfPluginType(1));
    // Both types come from the same shell, so each blueprint needs an id of its own to be told
    // apart.
    EXPECT_NE(nodes[0]->blueprintId(), nodes[1]->blueprintId());

    SNAudioUnitExtNode& node = *nodes[1];
    std::shared_ptr<platform::AUAudioUnit> unit;
    // The block creates an instance of the node's type and leaves the new id in the node.
    node.embeddedInstantiationBlock()(node, unit);
    EXPECT_EQ(list->created, std::vector<uint32_t>{1});
    EXPECT_EQ(node.embeddedPluginId(), 0);
    node.embeddedReleaseBlock()(node);
    // Deletion goes by instance id and not by type number. The two differ here, 0 against 1, so a
    // mix-up would show.
    EXPECT_EQ(list->deleted, std::vector<uint32_t>{0});
}

} // namespace
} // namespace tonaro
