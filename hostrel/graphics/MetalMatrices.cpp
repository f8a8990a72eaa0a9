/*
 * Builds the renderer's transforms and multiplies them by columns, so in A * B the right factor
 * acts on a vector first.
 */
#include "hostrel/graphics/MetalMatrices.h"

#include <cmath>

namespace qrQuarviV12_6_0_140::qrGS {

float4 float4x4::operator*(const float4& v) const {
    const auto& c = columns;
    return {c[0].x * v.x + c[1].x * v.y + c[2].x * v.z + c[3].x * v.w,
            c[0].y * v.x + c[1].y * v.y + c[2].y * v.z + c[3].y * v.w,
            c[0].z * v.x + c[1].z * v.y + c[2].z * v.z + c[3].z * v.w,
            c[0].w * v.x + c[1].w * v.y + c[2].w * v.z + c[3].w * v.w};
}

float4x4 float4x4::operator*(const float4x4& other) const {
    float4x4 product;
    // Column i of the product is this matrix applied to column i of the other.
    for (int i = 0; i < 4; ++i) product.columns[i] = *this * other.columns[i];
    return product;
}

// Maps 0 to -1 and the full size to 1: for width 800, x = 400 gives 0. A negative height flips y.
// No extent may be zero, since each one divides.
float4x4 OrthogonalMatrix(float2 size, float nearZ, float farZ) {
    float depth = farZ - nearZ;
    return {{float4{2 / size.x, 0, 0, 0}, float4{0, 2 / size.y, 0, 0}, float4{0, 0, -2 / depth, 0},
             float4{-1, -1, -(farZ + nearZ) / depth, 1}}};
}

float4x4 TranslationMatrix(float3 t) {
    return {{float4{1, 0, 0, 0}, float4{0, 1, 0, 0}, float4{0, 0, 1, 0}, float4{t.x, t.y, t.z, 1}}};
}

// The axis must have length 1, or the result also distorts. About z by 90 degrees, c = 0 and s =
// 1, so (1, 0) goes to (0, -1).
float4x4 RotationMatrix(float3 axis, float angle) {
    float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    float x = axis.x, y = axis.y, z = axis.z;
    return {{float4{x * x * k + c, x * y * k - z * s, x * z * k + y * s, 0},
             float4{x * y * k + z * s, y * y * k + c, y * z * k - x * s, 0},
             float4{x * z * k - y * s, y * z * k + x * s, z * z * k + c, 0}, float4{0, 0, 0, 1}}};
}

float4x4 ScaleMatrix(float3 s) {
    return {{float4{s.x, 0, 0, 0}, float4{0, s.y, 0, 0}, float4{0, 0, s.z, 0}, float4{0, 0, 0, 1}}};
}

} // namespace qrQuarviV12_6_0_140::qrGS
