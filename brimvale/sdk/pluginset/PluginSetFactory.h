#pragma once

#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The class factory of the app's effect set: seven effects, each a processor class followed by
    its controller class ("<name> Controller"), then the preset-compatibility class. The list is
    filled when the classes are first counted or the host context is attached. Main thread. */
class PluginSetFactory final : public CPluginFactory {
public:
    static constexpr const char* kVendor = "Brimvale Media Technologies";
    static constexpr const char* kVersion = "5.9.9.0";
    static constexpr const char* kSdkVersion = "KMX 3.6.6";
    static constexpr const char* kProcessorCategory = "Audio Module Class";
    static constexpr const char* kControllerCategory = "Component Controller Class";
    static constexpr const char* kCompatibilityCategory = "Preset Compatibility Class";
    static constexpr const char* kCompatibilityName = "PresetCompatibility";
    static constexpr int32_t kFactoryFlags = 24;

    /** One effect of the set: its name, sub-categories and the ids of its two classes. */
    struct Effect {
        const char* name;
        const char* subCategories;
        FUID processorId;
        FUID controllerId;
    };
    static const Effect kEffects[7];
    static const FUID kCompatibilityId;

    /** The process's factory, made on first use (no reference added); it lives until its last
        reference is released. */
    static PluginSetFactory* pluginSetFactory();
    /** The process's factory, or null. */
    static PluginSetFactory* instance();

    /** Registers the classes when none are registered yet. */
    int32_t classCount() override;
    /** Registers the classes when none are registered yet; 0. */
    tresult attachHostContext(FUnknown* context) override;

    void registerClasses();
    void registerEffectClassPair(const Effect& effect, CreateFunction createProcessor,
                                 CreateFunction createController);

private:
    explicit PluginSetFactory(const FactoryInfo& info);
    ~PluginSetFactory() override;

    int32_t registeredCount() { return CPluginFactory::classCount(); }
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
