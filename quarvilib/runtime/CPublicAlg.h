#pragma once
// The copyable facade over one algorithm, in the smallest form the presets manager needs.

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;

class CPublicAlg {
public:
    explicit CPublicAlg(cALGORITHM* algorithm) : fAlgorithm(algorithm) {}
    cALGORITHM* Algorithm() const { return fAlgorithm; }

private:
    cALGORITHM* fAlgorithm; // not owned
};

} // namespace qrQuarviV12_6_0_140
