#include "Model/Project/UndoManager.h"

namespace tonaro {

UndoManager& UndoManager::sharedInstance() {
    static UndoManager instance;
    return instance;
}

void UndoManager::audioFile(const std::string& oldName, const std::string& newName) {
    std::lock_guard guard(lock_);
    renamings_.emplace_back(oldName, newName);
}

std::vector<std::string>
UndoManager::getAlternativeAudioFileNamesFor(const std::optional<std::string>& name) const {
    std::lock_guard guard(lock_);
    std::vector<std::string> names;
    for (const auto& [oldName, newName] : renamings_) {
        if (!name)
            names.push_back(newName);
        else if (oldName == *name)
            names.push_back(newName);
        else if (newName == *name)
            names.push_back(oldName);
    }
    return names;
}

void UndoManager::clear() {
    std::lock_guard guard(lock_);
    renamings_.clear();
}

} // namespace tonaro
