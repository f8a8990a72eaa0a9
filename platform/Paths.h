#pragma once
// The app's home folder (TONARO_HOME, default ~/.local/share/tonaro) and its folders.

#include <filesystem>

namespace platform {

/** The app's home; created with Documents/, Library/ and tmp/ on first use. */
std::filesystem::path appHome();
std::filesystem::path documentsFolder();
/** Library/: also every system folder the plug-in framework asks for. */
std::filesystem::path libraryFolder();
std::filesystem::path preferencesFolder();
std::filesystem::path temporaryFolder();

/** Tests: reads TONARO_HOME again at the next call. */
void resetAppHomeForTesting();

} // namespace platform
