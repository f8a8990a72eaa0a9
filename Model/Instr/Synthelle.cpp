/*
 * Reads a preset file whole into memory; a failed read returns before any field changes, so the
 * previous preset stays.
 */
#include "Model/Instr/Synthelle.h"

#include <filesystem>

#include "platform/FileSystem.h"

namespace tonaro {

bool Synthelle::loadPresetFromFile(const std::string& path) {
    auto bytes = platform::fs::readFile(path);
    if (!bytes) return false;
    preset_ = std::move(*bytes);
    presetName_ = std::filesystem::path(path).stem().string();
    presetPath_ = path;
    return true;
}

} // namespace tonaro
