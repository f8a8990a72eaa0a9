#pragma once
// The five name registries from which a parameter description resolves the names its XML
// gives: display functions, user scales, mouse-delta functions, draw classes and extensions.

#include <functional>
#include <map>
#include <memory>

#include "quarvilib/controls/graph/GraphDataFactoryMap.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/params/ZCParamExtension.h"
#include "quarvilib/params/ZTDisplayFunc.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/params/sSCALE_INFO.h"

namespace qrQuarviV12_6_0_140 {

struct ZTResContainerType;

using ZTRegistryName = ZCFixedString<127>;

/** A display function, or a factory that binds one to the parameter record being built. */
struct DisplayFunctionProxy {
    using Factory = std::function<ZTDisplayFunc(void* record)>;

    bool m_bIsFactory = false;
    bool m_bSuppressFactory = false;
    ZTDisplayFunc m_Function;
    Factory m_Factory;

    /** The factory's function for `record` (its ZCParam_Base part) when this entry is a
        factory and not suppressed; else a copy of the plain function. */
    ZTDisplayFunc CreateDisplayFunction(ZCParam_Base* record) const;
};

/** A user scale: real world from state, and state from real world. */
struct sUserScaleFunctions {
    ZTScaleFunc m_RealWorldFromState = nullptr;
    ZTScaleFunc m_StateFromRealWorld = nullptr;
};

using ZTParamExtensionFactory = std::function<std::unique_ptr<ZCParamExtension>(ZTResContainerType*& container)>;

using DisplayFunctionsMap = std::map<ZTRegistryName, DisplayFunctionProxy>;
using ScaleFunctionsMap = std::map<ZTRegistryName, sUserScaleFunctions>;
using MouseDeltaFunctionsMap = std::map<ZTRegistryName, ZTMouseDeltaFunc>;
using DrawClassFactoryMap = ZTGraphDataFactoryMap;
using ParamExtensionFactoryMap = std::map<ZTRegistryName, ZTParamExtensionFactory>;

/** Where the elements of one parameter array sit in the parameter table. */
struct ZSParamArrayInfo {
    ZTRegistryName m_sName;
    unsigned long m_nFirstIndex = 0;
    unsigned long m_nElements = 0;
};

using ParamArraysMap = std::map<ZTRegistryName, ZSParamArrayInfo>;

/** The registries a parameter list is read with; the algorithm fills them before reading. */
struct ParamNameRegistries {
    DisplayFunctionsMap m_DisplayFunctions;
    ScaleFunctionsMap m_ScaleFunctions;
    MouseDeltaFunctionsMap m_MouseDeltaFunctions;
    DrawClassFactoryMap m_DrawClasses;
    ParamExtensionFactoryMap m_ParamExtensions;
};

/** Enters the framework's display functions, "DisplayTheSame" and "DisplayRealWorldString" as
    factories and the others as plain functions; an entry of the same name is replaced. */
void InsertFrameworkDisplayFunctions(DisplayFunctionsMap& map);
/** Enters the framework's parameter extensions; an entry of the same name is replaced. */
void InsertFrameworkParamExtensions(ParamExtensionFactoryMap& map);

} // namespace qrQuarviV12_6_0_140
