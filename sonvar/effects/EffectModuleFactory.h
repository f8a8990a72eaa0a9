#pragma once
// The class factory every engine effect module publishes: one processor and one controller
// class record, the controller named after the processor.

#include "brimvale/base/FUID.h"
#include "sonvar/core/ModuleProcessor.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

/** What differs between the modules' factories. */
struct EffectModuleClassSpec {
    const char* name;
    const char* subCategories;
    const char* version;
    Brimvale::FUID processorClassId;
    Brimvale::FUID controllerClassId;
    Brimvale::Kmx::CPluginFactory::CreateFunction createProcessor;
    Brimvale::Kmx::CPluginFactory::CreateFunction createController;
};

/** The two records of a module, kept for the process by the module's factory function. */
struct EffectModuleClassRecords {
    explicit EffectModuleClassRecords(const EffectModuleClassSpec& spec);

    /** "Audio Module Class", the module's name. */
    Brimvale::Kmx::ClassInfo2 processor;
    /** "Component Controller Class", the name followed by " Controller". */
    Brimvale::Kmx::ClassInfo2 controller;
    Brimvale::Kmx::CPluginFactory::CreateFunction createProcessor;
    Brimvale::Kmx::CPluginFactory::CreateFunction createController;
};

/** The factory information every module shares (its flags say the records come in UTF-16 too). */
const Brimvale::Kmx::FactoryInfo& effectModuleFactoryInfo();

/** A new factory (one reference, the caller's) holding the two records. */
Brimvale::Kmx::IPluginFactory* newEffectModuleFactory(const EffectModuleClassRecords& records);

} // namespace Sonvar
