#pragma once
// Column-major 4×4 float matrices of the plug-in renderer; M × v multiplies a column vector.
// Values without shared state: any thread.

#include <array>

#include "hostrel/host/HostrelExport.h"

namespace qrQuarviV12_6_0_140::qrGS {

struct float2 {
    float x = 0, y = 0;
};
struct float3 {
    float x = 0, y = 0, z = 0;
};
struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const float4&) const = default;
};

struct HOSTREL_API float4x4 {
    std::array<float4, 4> columns{};
    float4x4 operator*(const float4x4& other) const;
    float4 operator*(const float4& v) const;
    bool operator==(const float4x4&) const = default;
};

/** Columns (2/w, 0, 0, 0), (0, 2/h, 0, 0), (0, 0, −2/(f − n), 0), (−1, −1, −(f + n)/(f − n), 1). */
HOSTREL_API float4x4 OrthogonalMatrix(float2 size, float nearZ, float farZ);
HOSTREL_API float4x4 TranslationMatrix(float3 t);
/** About a unit axis; for the z axis (1, 0) goes to (cos a, −sin a). */
HOSTREL_API float4x4 RotationMatrix(float3 axis, float angle);
HOSTREL_API float4x4 ScaleMatrix(float3 s);

} // namespace qrQuarviV12_6_0_140::qrGS
