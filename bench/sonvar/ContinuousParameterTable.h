#pragma once
// The parameter table of the benchmarks' stand-in modules.

#include <cstdint>
#include <vector>

#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"

namespace SonvarBench {

/** 32 continuous parameters, 0 to 100, at half way. */
inline const std::vector<Sonvar::ParameterDef>& continuousParameterTable() {
    static Sonvar::ParameterTypeFloat continuous(u"", u"", 2, 0.0, 100.0, 0.0f);
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made;
        for (int32_t i = 0; i < 32; ++i) {
            Sonvar::ParameterDef def;
            def.set(i, u"p", "p", &continuous, 0, 0, 0.5, 0.0);
            made.push_back(def);
        }
        return made;
    }();
    return defs;
}

} // namespace SonvarBench
