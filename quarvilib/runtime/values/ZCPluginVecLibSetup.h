#pragma once
// The vector-library setup of a plug-in whose native process library provides one: the
// library's "GetVecLibSetupPtr" makes a setup for a size, its "DisposeVecLibSetupPtr" ends it.
// Main thread: prepared and ended with the native process library.

namespace qrQuarviV12_6_0_140 {

class ZCNativeProcessFunc;

/** Either function may be missing; without them nothing happens. Not copyable: one setup has
    one owner. */
class ZCPluginVecLibSetup {
public:
    using GetSetupFunc = void* (*)(int n);
    using DisposeSetupFunc = void (*)(void** setup);

    ZCPluginVecLibSetup() = default;
    explicit ZCPluginVecLibSetup(const ZCNativeProcessFunc& library) { InitVecLibSetupPtrs(library); }
    ZCPluginVecLibSetup(const ZCNativeProcessFunc& library, int n) : ZCPluginVecLibSetup(library) {
        PrepareNewVecLibSetup(n);
    }
    ZCPluginVecLibSetup(const ZCPluginVecLibSetup&) = delete;
    ZCPluginVecLibSetup& operator=(const ZCPluginVecLibSetup&) = delete;
    /** Does nothing: the owner calls Dispose. */
    ~ZCPluginVecLibSetup() = default;

    void InitVecLibSetupPtrs(const ZCNativeProcessFunc& library);
    /** Disposes the current setup, then keeps the one the library makes for `n`. */
    void PrepareNewVecLibSetup(int n);
    void* GetVecLibSetupPtr() const { return fSetup; }
    /** Ends the current setup; a second call finds none. */
    void Dispose();

private:
    GetSetupFunc fGet = nullptr;
    DisposeSetupFunc fDispose = nullptr;
    void* fSetup = nullptr;
};

} // namespace qrQuarviV12_6_0_140
