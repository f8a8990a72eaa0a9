#include "sonvar/registry/SynthPluginFactory.h"

#include <cstring>

#include "brimvale/effects/beatloom/WhirlFxClass.h"
#include "brimvale/effects/pluginset/ChCompressorController.h"
#include "brimvale/effects/pluginset/ChCompressorKmx.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeCtrl.h"
#include "brimvale/effects/pluginset/ChSaturatorTubeKmx.h"
#include "brimvale/effects/pluginset/ChambraSEController.h"
#include "brimvale/effects/pluginset/ChambraSEKmx.h"
#include "brimvale/effects/pluginset/ChannelBWLimiterController.h"
#include "brimvale/effects/pluginset/ChannelBWLimiterKmx.h"
#include "brimvale/effects/pluginset/ChannelGateController.h"
#include "brimvale/effects/pluginset/ChannelGateKmx.h"
#include "brimvale/effects/pluginset/ChannelInputController.h"
#include "brimvale/effects/pluginset/ChannelInputKmx.h"
#include "brimvale/effects/pluginset/ChannelSaturatorCtrl.h"
#include "brimvale/effects/pluginset/ChannelSaturatorKmx.h"
#include "brimvale/effects/pluginset/CompressorController.h"
#include "brimvale/effects/pluginset/CompressorKmx.h"
#include "brimvale/effects/pluginset/eq/HighEndEQController.h"
#include "brimvale/effects/pluginset/eq/HighEndEQKmx.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/registry/SingleCallerCheck.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthellePlugController.h"

namespace Sonvar {

namespace {

namespace Kmx = Brimvale::Kmx;
namespace Effects = Brimvale::PluginSet;
using Brimvale::FUID;

constexpr const char* kInstrument = "Instrument";
constexpr const char* kModuleClass = "Audio Module Class";
constexpr int32_t kUtf16ClassInfo = 16;

Brimvale::FUnknown* createSynthProcessor(void*) {
    return PlugProcessor::createInstance(&synthModuleDescription());
}

// The 16 ASCII bytes "KMXReVBchambrava".
constexpr FUID kChambraSEClassId{0x4B4D5852, 0x65564263, 0x68616D62, 0x72617661};

const SynthClassRecord kRecords[kSynthClassCount] = {
    {"Synthelle", kInstrument, kSynthProcessorClassId, createSynthProcessor},
    {"Synthelle Controller", kInstrument, kSynthControllerClassId, SynthellePlugController::createInstance},
    {"Veritone", kModuleClass, FUID(0x94605120, 0x8E29496E, 0x804F64A8, 0x25C8A047),
     Effects::HighendEQPlugin::HighEndEQKmx::create},
    {"Veritone Controller", kModuleClass, FUID(0x535EF52D, 0x85104EB7, 0x89401144, 0xD1E3DD88),
     Effects::HighendEQPlugin::HighEndEQController::create},
    {"Chambra SE", kModuleClass, kChambraSEClassId, Effects::ChambraPlugin::ChambraSEKmx::createInstance},
    {"Chambra SE Controller", kModuleClass, FUID(0xA72CD71D, 0x163B4EE3, 0x85430E6A, 0x97CD0AFB),
     Effects::ChambraPlugin::ChambraSEController::createInstance},
    {"Brickwall Limiter", kModuleClass, FUID(0xC7357C68, 0x564844EE, 0x8DF77B6E, 0x303819E1),
     Effects::DynamicsPlugin::ChannelBWLimiterKmx::create},
    {"Brickwall Limiter Controller", kModuleClass, FUID(0xCF438AA8, 0xB56946DA, 0xB25701ED, 0x262F31EE),
     Effects::DynamicsPlugin::ChannelBWLimiterController::create},
    {"WhirlFX", kModuleClass, Brimvale::Beatloom::WhirlFxClass::kClassId, Brimvale::Beatloom::WhirlFxClass::create},
    {"Tape Saturation", kModuleClass, FUID(0x12597CCB, 0x1D564942, 0xAEE0817D, 0x1223C384),
     Effects::SaturatorPlugin::ChannelSaturatorKmx::createInstance},
    {"Tape Saturation Controller", kModuleClass, FUID(0x44DA0334, 0x6417478F, 0x968A2C6D, 0x4072ABE2),
     Effects::SaturatorPlugin::ChannelSaturatorCtrl::createInstance},
    {"Tube Saturation", kModuleClass, FUID(0x59131618, 0xD1BA4F12, 0xBE0DC717, 0xC765F214),
     Effects::SaturatorPlugin::ChSaturatorTubeKmx::createInstance},
    {"Tube Saturation Controller", kModuleClass, FUID(0xBAC8AA83, 0x757D48C3, 0xAF0B129A, 0x541F68E8),
     Effects::SaturatorPlugin::ChSaturatorTubeCtrl::createInstance},
    {"Compressor", kModuleClass, FUID(0x5B38F282, 0x81144FFE, 0x80285FF7, 0xCCF20483),
     Effects::DynamicsPlugin::CompressorKmx::create},
    {"Compressor Controller", kModuleClass, FUID(0x4135D206, 0x30834032, 0xBA049FB7, 0x6659B276),
     Effects::DynamicsPlugin::CompressorController::create},
    {"Standard Compressor", kModuleClass, FUID(0xE022B597, 0x2163463C, 0xBA203670, 0x8D5AF5A5),
     Effects::DynamicsPlugin::ChCompressorKmx::create},
    {"Standard Compressor Controller", kModuleClass, FUID(0x86D2C53B, 0x151849F2, 0xBDF815CF, 0x7CE72264),
     Effects::DynamicsPlugin::ChCompressorController::create},
    {"Noise Gate", kModuleClass, FUID(0xC3B0615A, 0x2A444991, 0xB423673D, 0xEE2379A7),
     Effects::DynamicsPlugin::ChannelGateKmx::create},
    {"Noise Gate Controller", kModuleClass, FUID(0xD53949AB, 0x02B74F53, 0x8B755977, 0xA47EBEF1),
     Effects::DynamicsPlugin::ChannelGateController::create},
    {"Input Filter", kModuleClass, FUID(0xD56B9C6C, 0xA4F94601, 0x8EED73EB, 0x83A74B58),
     Effects::ChannelInputPlugin::ChannelInputKmx::create},
    {"Input Filter Controller", kModuleClass, FUID(0x0DBE3AB2, 0xC937472B, 0xB59A81F2, 0x4B69A56D),
     Effects::ChannelInputPlugin::ChannelInputController::create},
};

template <size_t N> void copyText(char (&to)[N], const char* from) {
    std::strncpy(to, from, N - 1);
    to[N - 1] = 0;
}

Kmx::FactoryInfo factoryInfo() {
    Kmx::FactoryInfo info;
    copyText(info.vendor, kSynthFactoryVendor);
    copyText(info.url, "https://www.brimvale.example");
    copyText(info.email, "mailto:info@brimvale.example");
    info.flags = kUtf16ClassInfo;
    return info;
}

Kmx::ClassInfo classInfo(const SynthClassRecord& record) {
    Kmx::ClassInfo info{};
    record.classId.copyBytesTo(info.cid);
    info.cardinality = kAnyNumberOfInstances;
    copyText(info.category, record.category);
    copyText(info.name, record.name);
    return info;
}

Brimvale::Kmx::CPluginFactory* buildFactory() {
    auto* factory = new Kmx::CPluginFactory(factoryInfo());
    for (const SynthClassRecord& record : kRecords) {
        const Kmx::ClassInfo info = classInfo(record);
        factory->registerClass(&info, record.create); // a refused class is missing from the list
    }
    return factory;
}

SingleCallerCheck& factoryCallerCheck() {
    static SingleCallerCheck check;
    return check;
}

} // namespace

const SynthClassRecord* synthClassRecords() {
    return kRecords;
}

Brimvale::Kmx::CPluginFactory* synthPluginFactory() {
    SingleCallerCheck::Scope alone(factoryCallerCheck());
    if (Kmx::CPluginFactory* existing = Kmx::CPluginFactory::globalFactory()) {
        existing->retain();
        return existing;
    }
    Kmx::CPluginFactory* factory = buildFactory();
    Kmx::CPluginFactory::setGlobalFactory(factory);
    return factory;
}

Brimvale::Kmx::CPluginFactory* existingSynthPluginFactory() {
    return Kmx::CPluginFactory::globalFactory();
}

bool releaseSynthPluginFactory() {
    SingleCallerCheck::Scope alone(factoryCallerCheck());
    if (Kmx::CPluginFactory* factory = Kmx::CPluginFactory::globalFactory()) {
        Kmx::CPluginFactory::setGlobalFactory(nullptr);
        factory->release();
    }
    return true;
}

} // namespace Sonvar
