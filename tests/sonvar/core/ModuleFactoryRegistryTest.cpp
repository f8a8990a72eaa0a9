/*
 * Checks how the module factory registry creates instances and looks classes up by name and id,
 * using factories that live only for one test. The fixture starts from an emptied registry. A test
 * then adds factories, each tied to one of two plain tag objects, and the tag that comes back from
 * a creation tells which factory answered. Refusal switches on a factory can be flipped after it
 * is registered, so one test sees a lookup both before and after a failure. The reverb controller
 * case at the end stands apart: it swaps a global parameter table and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IPluginFactory.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/registry/EffectModuleTables.h"
#include "tests/sonvar/core/ModuleFactoriesScope.h"

namespace {

struct FactoryTestClass {
    Brimvale::FUID id;
    const char* name;
};

/** Offers a list of classes; may refuse to create or to describe. Creations answer `tag`. */
class TestModuleFactory final : public Brimvale::FObject, public Brimvale::Kmx::IPluginFactory {
public:
    // The tag is borrowed, not retained, so whoever adds the factory keeps the tag alive for as
    // long as a creation can be asked for.
    TestModuleFactory(std::vector<FactoryTestClass> classes, Brimvale::FObject* tag) : classes_(std::move(classes)), tag_(tag) {}
    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override {
        // The cast matters because the answer travels as a bare void pointer: it has to be the
        // address of the IPluginFactory part, which differs from that of the FObject part.
        if (iid == Brimvale::Kmx::IPluginFactory::iid)
            return answerInterface(static_cast<Brimvale::Kmx::IPluginFactory*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    Brimvale::tresult describeFactory(Brimvale::Kmx::FactoryInfo*) override { return 0; }
    int32_t classCount() override { return int32_t(classes_.size()); }
    Brimvale::tresult describeClass(int32_t index, Brimvale::Kmx::ClassInfo* info) override {
        // The initial -1 equals no class index, so by default every class is described.
        if (index == failingDescription) return Brimvale::kResultFalse;
        classes_[size_t(index)].id.copyBytesTo(info->cid);
        std::strncpy(info->name, classes_[size_t(index)].name, sizeof info->name - 1);
        return Brimvale::kResultOk;
    }
    Brimvale::tresult createInstance(const Brimvale::FUID& classId, const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        // Tested before the class list, so even an offered class fails, with the answer already
        // null.
        if (refusesCreation) return -1;
        for (const auto& c : classes_) {
            if (c.id != classId) continue;
            // This reference belongs to the caller; createdBy gives it back.
            tag_->retain();
            *obj = static_cast<Brimvale::FUnknown*>(tag_);
            return Brimvale::kResultOk;
        }
        return -1;
    }
    int32_t failingDescription = -1;
    bool refusesCreation = false;

private:
    std::vector<FactoryTestClass> classes_;
    Brimvale::FObject* tag_;
};

const Brimvale::FUID kFactoryTestReverb{0xFAC70001, 1, 2, 3};
const Brimvale::FUID kFactoryTestReverbController{0xFAC70002, 1, 2, 3};
const Brimvale::FUID kFactoryTestDelay{0xFAC70003, 1, 2, 3};

/** Registers factories for one test and clears the registry after it. */
struct FactoryRegistryFixture : ::testing::Test {
    // This body runs before the member `factories` clears the list, so the factories briefly
    // outlive their tags. That works because they touch the tag only in createInstance.
    ~FactoryRegistryFixture() override {
        firstTag->release();
        secondTag->release();
    }
    // The order of calls is the order of registration, which decides who is asked first. The
    // returned pointer is for flipping switches, not for releasing.
    TestModuleFactory* add(std::vector<FactoryTestClass> classes, Brimvale::FObject* tag) {
        auto* factory = new TestModuleFactory(std::move(classes), tag);
        Sonvar::registerModuleFactory(factory);
        return factory;
    }
    SonvarTesting::ModuleFactoriesScope factories;
    Brimvale::FObject* firstTag = new Brimvale::FObject;
    Brimvale::FObject* secondTag = new Brimvale::FObject;
};

// The result serves for comparison only, as its reference is already given back. The tag itself
// survives through the fixture's own reference.
void* createdBy(const Brimvale::FUID& id) {
    void* made = nullptr;
    if (!Sonvar::createModuleInstance(id, Brimvale::FUnknown::iid, &made)) return nullptr;
    static_cast<Brimvale::FUnknown*>(made)->release();
    return made;
}

TEST_F(FactoryRegistryFixture, TheFirstFactoryThatCreatesWins) {
    TestModuleFactory* first = add({{kFactoryTestReverb, "Reverb"}}, firstTag);
    add({{kFactoryTestReverb, "Reverb"}, {kFactoryTestDelay, "Delay"}}, secondTag);
    EXPECT_EQ(createdBy(kFactoryTestReverb), static_cast<Brimvale::FUnknown*>(firstTag));
    EXPECT_EQ(createdBy(kFactoryTestDelay), static_cast<Brimvale::FUnknown*>(secondTag));
    first->refusesCreation = true;
    EXPECT_EQ(createdBy(kFactoryTestReverb), static_cast<Brimvale::FUnknown*>(secondTag)) << "a failing factory is passed over";
    EXPECT_EQ(createdBy(Brimvale::FUID(9, 9, 9, 9)), nullptr);
}

TEST_F(FactoryRegistryFixture, ClassNamesMatchExactlyAndPairWithTheirControllers) {
    // Delay sits at index 0 so that the failing description set further down hits it alone and
    // leaves Reverb, at index 1, to be found.
    TestModuleFactory* first = add({{kFactoryTestDelay, "Delay"}, {kFactoryTestReverb, "Reverb"}}, firstTag);
    add({{kFactoryTestReverbController, "Reverb Controller"}}, secondTag);
    struct Case {
        const char* name;
        bool found;
        Brimvale::FUID id;
    };
    const Case cases[] = {
        {"Reverb", true, kFactoryTestReverb},
        {"Reverb Controller", true, kFactoryTestReverbController},
        {"reverb", false, {}},
        {"Reverb ", false, {}},
        {"Rev", false, {}},
        {nullptr, false, {}},
    };
    for (const Case& c : cases) {
        Brimvale::FUID id;
        EXPECT_EQ(Sonvar::findModuleClassInfo(c.name, id), c.found) << (c.name ? c.name : "null");
        if (c.found) {
            EXPECT_EQ(id, c.id) << c.name;
        }
    }
    Brimvale::String name;
    ASSERT_TRUE(Sonvar::findModuleClassName(kFactoryTestReverb, name));
    // The two halves of the pair come from different factories, so the lookup has to go past the
    // first one.
    const std::string controllerName = std::string(name.text8()) + Sonvar::kControllerClassSuffix;
    Brimvale::FUID controllerId;
    EXPECT_TRUE(Sonvar::findModuleClassInfo(controllerName.c_str(), controllerId));
    EXPECT_EQ(controllerId, kFactoryTestReverbController);

    // A class whose description fails is passed over.
    first->failingDescription = 0;
    Brimvale::FUID id;
    EXPECT_FALSE(Sonvar::findModuleClassInfo("Delay", id));
    EXPECT_TRUE(Sonvar::findModuleClassInfo("Reverb", id));
}

TEST_F(FactoryRegistryFixture, EveryLookupFailsOnceCleared) {
    add({{kFactoryTestReverb, "Reverb"}}, firstTag);
    Sonvar::clearModuleFactories();
    Brimvale::FUID id;
    Brimvale::String name;
    EXPECT_FALSE(Sonvar::findModuleClassInfo("Reverb", id));
    EXPECT_FALSE(Sonvar::findModuleClassName(kFactoryTestReverb, name));
    EXPECT_EQ(createdBy(kFactoryTestReverb), nullptr);
}

/** The engine's reverb table back for the controllers of later cases, as its factory sets it. */
struct EngineReverbTableBack {
    ~EngineReverbTableBack() {
        const Sonvar::ParameterTable& table = Sonvar::reverbParameterTable();
        Sonvar::setReverbParameterTable(Sonvar::kReverbProcessorClassId, table.rows, table.count);
    }
};

TEST(ReverbControllerTest, IsAControllerOfTheReverbProcessorClass) {
    // Declared before the table is replaced, so the engine's table returns even when an assertion
    // leaves the test early.
    const EngineReverbTableBack tableBack;
    // Static, because the table setter is given a bare pointer to these rows.
    static std::vector<Sonvar::ParameterDef> defs(24);
    for (int32_t i = 0; i < 24; ++i) defs[size_t(i)].set(i, u"r", "r", nullptr, 0, 0, 0.5, 0.0);
    Sonvar::setReverbParameterTable(kFactoryTestReverb, defs.data(), 24);
    Brimvale::FUnknown* made = Sonvar::createReverbController(nullptr);
    void* found = nullptr;
    ASSERT_EQ(made->findInterface(Sonvar::ModuleController::iid, &found), Brimvale::kResultOk);
    auto* controller = static_cast<Sonvar::ModuleController*>(found);
    EXPECT_EQ(controller->getParameterSet()->classId(), kFactoryTestReverb);
    EXPECT_EQ(controller->parameterCount(), 24);
    EXPECT_EQ(controller->getOwner(), nullptr);
    // Two references are held here, one from the interface query and one from the creation.
    controller->release();
    made->release();
}

} // namespace
