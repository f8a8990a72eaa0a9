#pragma once
// Every benchmark program runs in a home of its own: a fresh temporary TONARO_HOME, set before
// any static object of the program can resolve the app's home and removed when the program ends,
// so that a run writes nothing under the user's home and two runs at once never meet.

#include <filesystem>

namespace tonaro::bench {

/** The exit status of a program that cannot run here (as no X display): counted as skipped. */
inline constexpr int kSkippedExitStatus = 77;

/** This program's home. */
const std::filesystem::path& programHome();

/** Removes the program's home now, for a main that ends the process without static destruction. */
void removeProgramHome();

} // namespace tonaro::bench
