#pragma once

#include <functional>
#include <memory>

namespace tonaro {

class PopupView;
class Project;

/** Refuses a song edit while the song is being rebuilt (an undo, a redo, a load or an import)
    and tells the user: the song being replaced would take the edit with it. The views ask it
    before each edit they save. */
class EditRefusalWhileRebuilding final {
public:
    using Rebuilding = std::function<bool()>;
    using ShowPopup = std::function<void(std::shared_ptr<PopupView>)>;

    /** The shared project's rebuilds, told in front of the popup on screen. */
    EditRefusalWhileRebuilding();
    /** Empty functions: those of the default. */
    EditRefusalWhileRebuilding(Rebuilding rebuilding, ShowPopup showPopup);

    /** Any thread: a rebuild of the project's song runs, or an undo or a redo is under way. */
    static bool rebuilding(const Project& project);
    /** The same rule from its two parts, as a view's services report them. */
    static bool rebuilding(bool songLoading, bool undoRedoActive) { return songLoading || undoRedoActive; }

    /** Any thread (the popup shows on the main thread): tells the user and answers true while
        the song is being rebuilt. */
    bool refused() const;
    /** Any thread: the song is being rebuilt now; nothing told. */
    bool rebuildingNow() const { return rebuilding_(); }
    /** Any thread (the popup shows on the main thread): tells the user an edit was refused. */
    void tell() const;

private:
    Rebuilding rebuilding_;
    ShowPopup showPopup_;
};

} // namespace tonaro
