#pragma once
// A host for algorithm tests: in-memory process memory (states, two coefficient images, code,
// X and Y externals) behind the host execution callback, recording every operation asked.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

namespace tonaro::testing {

class TestProcessHost final {
public:
    using Buffer = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER;
    static constexpr char kFreshExternalText[] = "Call me Ishmael";

    /** Words per area; externals start with the fresh-external text. */
    TestProcessHost(int states, int coefs, int xWords = 0, int yWords = 0)
        : fStates(std::size_t(states) * 4), fX(std::size_t(xWords) * 4), fY(std::size_t(yWords) * 4) {
        fCoefs[0].resize(std::size_t(coefs) * 4);
        fCoefs[1].resize(std::size_t(coefs) * 4);
        markFresh(fX);
        markFresh(fY);
    }
    ~TestProcessHost() = default;
    TestProcessHost(const TestProcessHost&) = delete;
    TestProcessHost& operator=(const TestProcessHost&) = delete;

    static int Callback(int operation, int64_t refCon, void* a, void* b, void* c) {
        return reinterpret_cast<TestProcessHost*>(refCon)->handle(operation, a, b, c);
    }
    int64_t RefCon() { return reinterpret_cast<int64_t>(this); }

    // What the test sets.
    std::set<int> refused;        // operations answered with -1
    int answeredWordSize = 0;     // 0: query 12 not answered
    int answeredProcessorType = -1; // -1: query 11 not answered
    bool answerSecondConverters = false; // 13 and 14 answered 0 with the first converter
    int farhostProcessor = -1;    // -1: 64 and 65 not answered
    int farhostKind = 2;
    bool recordChains = true;     // false: executions are not copied into executedChains
    int grantedWords = -1;        // >= 0: every new buffer holds this many words (0: no data block)

    // What the test reads.
    std::vector<int> operations;
    int liveBuffers = 0;
    int coefImageSwitches = 0;
    intptr_t lastSideChainState = 0;
    std::vector<uint8_t> fStates;
    std::vector<uint8_t> fCoefs[2];
    int activeCoefImage = 0;
    std::vector<uint8_t> fX, fY;
    std::vector<uint8_t> fCode; // empty unless a test sizes it
    std::vector<std::vector<Buffer>> executedChains; // copies of the headers of each execution

    /** Audio side: runs `process` on the coefficient image the process code uses, between
        executions (which switch images under the same lock). */
    template <typename Process> void Render(Process process) {
        std::lock_guard<std::mutex> held(processLock_);
        process(static_cast<const std::vector<uint8_t>&>(fCoefs[activeCoefImage]));
    }

    int Count(int operation) const {
        int n = 0;
        for (const int asked : operations) n += asked == operation ? 1 : 0;
        return n;
    }
    float StateFloat(int word) const { return load<float>(fStates, word); }
    int32_t StateInt(int word) const { return load<int32_t>(fStates, word); }

private:
    std::mutex processLock_;

    template <typename T> static T load(const std::vector<uint8_t>& memory, int word) {
        T value;
        std::memcpy(&value, memory.data() + std::size_t(word) * 4, sizeof value);
        return value;
    }
    static void markFresh(std::vector<uint8_t>& memory) {
        if (!memory.empty()) std::memcpy(memory.data(), kFreshExternalText, std::min(memory.size(), sizeof kFreshExternalText));
    }

    std::vector<uint8_t>* memoryOf(int space) {
        using namespace qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY;
        switch (space) {
            case kStatesSpace: return &fStates;
            case kCoefsSpace: return &fCoefs[1 - activeCoefImage];
            case kCodeSpace: return &fCode;
            case kXExternalSpace: return &fX;
            case kYExternalSpace: return &fY;
            default: return nullptr;
        }
    }

    int handle(int operation, void* a, void* b, void* c) {
        operations.push_back(operation);
        if (refused.count(operation) != 0) return -1;
        switch (operation) {
            case 0: return execute(static_cast<Buffer*>(a), true);
            case 1: return execute(static_cast<Buffer*>(a), false);
            case 3: return join(static_cast<Buffer*>(a), static_cast<Buffer*>(b), static_cast<Buffer**>(c));
            case 4: return dispose(static_cast<Buffer*>(a));
            case 5: return allocate(*static_cast<Buffer*>(a), static_cast<Buffer**>(c));
            case 11: return answerInt(answeredProcessorType >= 0, answeredProcessorType, c);
            case 12: return answerInt(answeredWordSize != 0, answeredWordSize, c);
            case 13:
            case 14: return answerSecondConverters ? 0 : 1;
            case 64: return answerFarhost(farhostProcessor, b, c);
            case 65: return answerFarhost(farhostKind, b, c);
            case 74: lastSideChainState = reinterpret_cast<intptr_t>(b); return 0;
            default: return -1;
        }
    }

    int answerFarhost(int value, void* b, void* c) const {
        if (farhostProcessor < 0) return -1;
        *static_cast<int*>(b) = value;
        *static_cast<int*>(c) = 1;
        return 0;
    }

    static int answerInt(bool answer, int value, void* c) {
        if (!answer) return -1;
        *static_cast<int*>(c) = value;
        return 0;
    }

    int allocate(const Buffer& request, Buffer** out) {
        auto* buffer = new Buffer(request);
        buffer->count = grantedWords >= 0 ? grantedWords : std::max(request.count, 0);
        buffer->data = buffer->count > 0 ? new uint8_t[std::size_t(buffer->count) * 4 + 1]() : nullptr;
        buffer->next = nullptr;
        ++liveBuffers;
        *out = buffer;
        return 0;
    }

    int join(Buffer* first, Buffer* second, Buffer** out) {
        if (first == nullptr) {
            *out = second;
            return 0;
        }
        Buffer* last = first;
        while (last->next != nullptr) last = last->next;
        last->next = second;
        *out = first;
        return 0;
    }

    int dispose(Buffer* chain) {
        while (chain != nullptr) {
            Buffer* next = chain->next;
            delete[] static_cast<uint8_t*>(chain->data);
            delete chain;
            --liveBuffers;
            chain = next;
        }
        return 0;
    }

    int execute(Buffer* chain, bool switchCoefs) {
        std::lock_guard<std::mutex> held(processLock_);
        std::vector<Buffer> copies;
        bool coefsWritten = false;
        for (Buffer* buffer = chain; buffer != nullptr; buffer = buffer->next) {
            if (recordChains) copies.push_back(*buffer);
            transfer(*buffer);
            coefsWritten = coefsWritten || buffer->memSpace == 1;
        }
        if (recordChains) executedChains.push_back(copies);
        if (switchCoefs && coefsWritten) {
            activeCoefImage = 1 - activeCoefImage;
            fCoefs[1 - activeCoefImage] = fCoefs[activeCoefImage];
            ++coefImageSwitches;
        }
        return 0;
    }

    /** Operation base 0: 0 write, 1 read, 2 read-write (returns the previous words), 4 write of
        the first word only. */
    void transfer(Buffer& buffer) {
        std::vector<uint8_t>* memory = memoryOf(buffer.memSpace);
        if (memory == nullptr || buffer.count <= 0) return;
        const std::size_t at = std::size_t(buffer.address) * 4;
        std::size_t bytes = std::size_t(buffer.count) * 4;
        if (at > memory->size()) return;
        bytes = std::min(bytes, memory->size() - at);
        auto* data = static_cast<uint8_t*>(buffer.data);
        switch (buffer.operation) {
            case 0: std::memcpy(memory->data() + at, data, bytes); break;
            case 1: std::memcpy(data, memory->data() + at, bytes); break;
            case 2: {
                std::vector<uint8_t> previous(memory->begin() + long(at), memory->begin() + long(at + bytes));
                std::memcpy(memory->data() + at, data, bytes);
                std::memcpy(data, previous.data(), bytes);
                break;
            }
            case 4: std::memcpy(memory->data() + at, data, std::min<std::size_t>(bytes, 4)); break;
            default: break;
        }
    }
};

} // namespace tonaro::testing
