#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tonaro {

/** The undo history of the project. Minimal form: the audio-file renamings it keeps, in
    memory and without step numbers; the step files come with the project model. */
class UndoManager final {
public:
    static UndoManager& sharedInstance();

    /** Records that an audio file was renamed. */
    void audioFile(const std::string& oldName, const std::string& newName);
    /** The other names of a file: the new name of every renaming from it and the old name
        of every renaming to it, in recording order; without a name every new name. */
    std::vector<std::string> getAlternativeAudioFileNamesFor(const std::optional<std::string>& name) const;
    /** Forgets every renaming. */
    void clear();

private:
    mutable std::mutex lock_; // guards renamings_
    std::vector<std::pair<std::string, std::string>> renamings_;
};

} // namespace tonaro
