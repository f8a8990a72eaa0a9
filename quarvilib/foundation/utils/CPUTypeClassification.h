#pragma once
// The CPU type number of a detected processor.

#include <cstdint>

/** The type from the vendor, family, model number and feature bits the detection found; 0 for
    a vendor other than "AuthenticAMD" and "GenuineIntel". */
uint32_t ClassifyCPUType(const char* vendor, uint32_t family, uint32_t model, uint32_t features);
