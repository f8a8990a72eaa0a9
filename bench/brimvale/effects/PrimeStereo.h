#pragma once
// Readies an algorithm of the plug-in set for the benchmarks' stereo blocks.

/** Initialised, two inputs and two outputs without a side chain, processing. */
template <class Algorithm> void primeStereo(Algorithm& algorithm) {
    algorithm.initialize();
    algorithm.setChannelCounts(2, 2, 0);
    algorithm.setProcessing(true);
}
