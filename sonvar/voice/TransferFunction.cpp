/*
 * Builds the tables that reshape modulation values over the input 0..1. The fixed shapes are
 * filled once into static storage, while user curves are sampled from their points and shared
 * through a locked map that finds an existing table for an equal point list. A slot then carries a
 * table to the audio thread: publish puts it in, adopt swaps it into use and parks the previous
 * one, and collect drops that one's reference. Adopt itself only moves pointers, so locking and
 * freeing stay with the other calls.
 */
#include "sonvar/voice/TransferFunction.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "brimvale/base/FLock.h"
#include "brimvale/base/OneTimeProcedure.h"
#include "sonvar/voice/MultiPointEnvelope.h"

namespace Sonvar {

namespace {

constexpr int32_t kShapeCount = 10;
constexpr double kTwoPi = 6.283185307179586;

struct ShapeTables {
    float values[kShapeCount][kTransferTableSize + 1];
};

ShapeTables gShapes;

void fillShape(float* table, double (*shape)(int32_t)) {
    for (int32_t i = 0; i < kTransferTableSize; ++i) table[i] = float(shape(i));
    // Guard entry: lookUpTransfer at u = 4096 also reads entry 4097, which must exist and hold a
    // finite value.
    table[kTransferTableSize] = table[kTransferTableSize - 1];
}

double stepAt(int32_t i, int32_t edge) {
    return i >= edge ? 1.0 : 0.0;
}

void buildShapes() {
    // Indexed by the matrix's function: 1 LogPositive .. 9 SineComplex.
    fillShape(gShapes.values[0], [](int32_t i) { return i / 4096.0; });
    fillShape(gShapes.values[1], [](int32_t i) { return std::pow(i / 4096.0, 3.0); });
    fillShape(gShapes.values[2], [](int32_t i) { return 1.0 - std::pow((4095 - i) / 4096.0, 3.0); });
    fillShape(gShapes.values[3], [](int32_t i) { return (1.0 - std::cos(kTwoPi * i / 4096.0)) / 2.0; });
    fillShape(gShapes.values[4], [](int32_t i) { return i <= 2048 ? 2.0 * i / 4096.0 : 2.0 * (4096 - i) / 4096.0; });
    fillShape(gShapes.values[5], [](int32_t i) { return stepAt(i, 2048); });
    // Zero for about the first fifth, then a straight rise: entry 4096 gives 3276 * 5 / 16384,
    // about 0.9998.
    fillShape(gShapes.values[6], [](int32_t i) { return i < 820 ? 0.0 : (i - 820) * (5.0 / 16384.0); });
    // The edges of this step and the next lie at 615 / 4096, about 0.15, and 1229 / 4096, about
    // 0.30.
    fillShape(gShapes.values[7], [](int32_t i) { return stepAt(i, 615); });
    fillShape(gShapes.values[8], [](int32_t i) { return stepAt(i, 1229); });
    // The inverted mean of three cosines, scaled to 0..1: about 0 at i = 0, and 0.667 at i = 2048,
    // where the cosines are -1, 1 and -1.
    fillShape(gShapes.values[9], [](int32_t i) {
        const double t = kTwoPi * i / 4096.0;
        return 1.0 - ((std::cos(t) + std::cos(2.0 * t) + std::cos(3.0 * t)) * 0.333333 + 1.0) / 2.0;
    });
}

std::once_flag gShapesOnce;

bool buildShapesOnce() {
    std::call_once(gShapesOnce, buildShapes);
    return true;
}

constexpr uint32_t kTransferFunctionsPriority = 50;
Brimvale::OneTimeProcedure gTransferFunctionsProcedure(true, buildShapesOnce, "TransferFunctions",
                                                       kTransferFunctionsPriority);

// Lexicographic order with exact float comparison; if one list is the beginning of the other, the
// shorter sorts first. Delta takes no part.
struct PointListLess {
    bool operator()(const std::vector<EnvelopePoint>& a, const std::vector<EnvelopePoint>& b) const {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            if (a[i].duration != b[i].duration) return a[i].duration < b[i].duration;
            if (a[i].level != b[i].level) return a[i].level < b[i].level;
            if (a[i].curve != b[i].curve) return a[i].curve < b[i].curve;
        }
        return a.size() < b.size();
    }
};

struct FunctionCache {
    Brimvale::Base::Thread::FLock lock;
    std::map<std::vector<EnvelopePoint>, TransferFunction*, PointListLess> functions;
};

FunctionCache& functionCache() {
    // Deliberately not freed, so a function released during static destruction still finds a live
    // lock and map.
    static FunctionCache* cache = new FunctionCache;
    return *cache;
}

bool near(float value, float target) {
    return std::fabs(value - target) <= 0x1p-23f;
}

/** The straight line from 0 to 1, which needs no table. */
bool isIdentity(const EnvelopePoint* p, int32_t count) {
    return count == 2 && near(p[0].level, 0.0f) && near(p[1].level, 1.0f) && near(p[0].curve, 0.0f);
}

/** Only the position, level and curve of a point describe the curve. */
std::vector<EnvelopePoint> keyOf(const EnvelopePoint* points, int32_t count) {
    std::vector<EnvelopePoint> key(points, points + count);
    for (EnvelopePoint& p : key) p.delta = 0.0f;
    return key;
}

} // namespace

const float* transferShapeTable(int32_t function) {
    if (function < 1 || function >= kShapeCount) return nullptr;
    buildShapesOnce();
    return gShapes.values[function];
}

TransferFunction* TransferFunction::create(const EnvelopePoint* points, int32_t count) {
    if (points == nullptr || count < 2 || isIdentity(points, count)) return nullptr;
    // Clamped before the key is made, so lists that differ only beyond kMaxPoints share one table.
    count = std::min(count, EnvelopePoints::kMaxPoints);
    std::vector<EnvelopePoint> key = keyOf(points, count);
    FunctionCache& cache = functionCache();
    // Held until the new function is inserted, so two callers with equal lists cannot both build
    // one.
    std::lock_guard<Brimvale::Base::Thread::FLock> guard(cache.lock);
    if (auto found = cache.functions.find(key); found != cache.functions.end()) {
        // Release also decrements under this lock, so a function found here still has at least one
        // reference.
        found->second->retain();
        return found->second;
    }
    // Its initial reference goes to the caller; the map entry counts as none.
    auto* function = new TransferFunction;
    MultiPointEnvelopeN<128, 128, false> curve;
    curve.flags &= ~uint64_t(MultiPointEnvelope::kZeroLastLevel);
    curve.setPoints(points, count);
    // Entry 4096 samples the curve at exactly 1.0.
    for (int32_t i = 0; i < kTransferTableSize; ++i) function->table_[i] = curve.valueAt(i / 4096.0);
    function->table_[kTransferTableSize] = function->table_[kTransferTableSize - 1];
    cache.functions.emplace(std::move(key), function);
    return function;
}

TransferFunction* TransferFunction::create(const uint8_t* bytes, int32_t size) {
    EnvelopePoint points[EnvelopePoints::kMaxPoints];
    const int32_t count = EnvelopePointsFormat::parse(bytes, size, points, EnvelopePoints::kMaxPoints);
    return count < 0 ? nullptr : create(points, count);
}

int32_t TransferFunction::cachedCount() {
    FunctionCache& cache = functionCache();
    std::lock_guard<Brimvale::Base::Thread::FLock> guard(cache.lock);
    return int32_t(cache.functions.size());
}

void TransferFunction::release() {
    FunctionCache& cache = functionCache();
    {
        std::lock_guard<Brimvale::Base::Thread::FLock> guard(cache.lock);
        if (references_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        // Searched by pointer because the function does not keep its key.
        for (auto it = cache.functions.begin(); it != cache.functions.end(); ++it) {
            if (it->second == this) {
                cache.functions.erase(it);
                break;
            }
        }
    }
    delete this;
}

// Only the marker's address matters: it is not in the cache, and releaseFunction skips it.
TransferFunction* TransferFunctionSlot::noneMarker() {
    static TransferFunction* marker = new TransferFunction;
    return marker;
}

void TransferFunctionSlot::releaseFunction(TransferFunction* function) {
    if (function != nullptr && function != noneMarker()) function->release();
}

TransferFunctionSlot::~TransferFunctionSlot() {
    releaseFunction(newest_.exchange(nullptr));
    releaseFunction(inUse_);
    releaseFunction(retired_.exchange(nullptr));
}

void TransferFunctionSlot::publish(TransferFunction* function) {
    // If the audio thread has already taken the previous function, the exchange yields null and
    // nothing is released, so each reference has one taker.
    releaseFunction(newest_.exchange(function != nullptr ? function : noneMarker(), std::memory_order_acq_rel));
}

void TransferFunctionSlot::adopt() {
    // Storing over an uncollected function would lose its reference. With A retired and B in use,
    // a published C stays pending until collect frees A.
    if (retired_.load(std::memory_order_acquire) != nullptr) return;
    TransferFunction* next = newest_.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr) return;
    // If nothing was in use this stores null, so the next adopt need not wait for collect.
    retired_.store(inUse_, std::memory_order_release);
    inUse_ = next == noneMarker() ? nullptr : next;
}

void TransferFunctionSlot::collect() {
    releaseFunction(retired_.exchange(nullptr, std::memory_order_acq_rel));
}

} // namespace Sonvar
