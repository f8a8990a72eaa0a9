#pragma once
// The dialog service: text prompt, alert and menu, each asked asynchronously or in a blocking
// form. Back ends: the window's overlay (SdlDialogs.h; the prompt is a text field over the
// scene), a headless one that declines everything, and a scripted one for tests
// (ScriptedDialogs.h).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class View;

/** A message with one text field and the buttons "OK" and "Cancel". */
struct PromptRequest {
    std::string title;
    std::string message;
    /** The text the field starts with. */
    std::string defaultText;
    /** The view to present over; without one the prompt is not shown and answers
        unconfirmed. Not owned. */
    const View* hostView = nullptr;
};

struct PromptReply {
    /** True when the user pressed "OK". */
    bool confirmed = false;
    /** The field's text after "OK"; empty otherwise. */
    std::string text;
};

/** A message with buttons, in the order given. */
struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    const View* hostView = nullptr; // not owned; may be null
};

struct AlertReply {
    /** The index of the pressed button; kDeclined when none was. */
    int button = kDeclined;
    static constexpr int kDeclined = -1;
};

/** One item of a menu; an item with children opens a sub-menu. */
struct MenuItem {
    std::string title;
    int tag = 0;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuItem> children;
    /** A line between groups of items: never chosen, its title not shown. */
    bool separator = false;
};

/** A pop-up menu at a point of a view. */
struct MenuRequest {
    std::vector<MenuItem> items;
    /** Points, y down, in the host view. */
    CGPoint point;
    const View* hostView = nullptr; // not owned; may be null
};

struct MenuReply {
    /** False when the menu was dismissed without a choice. */
    bool chosen = false;
    /** Indexes from the top level down to the chosen item. */
    std::vector<std::size_t> path;
    /** The chosen item's tag. */
    int tag = 0;
};

/** An in-place text box over a rectangle of a view. */
struct TextBoxRequest {
    std::string text;
    /** Points, y down, in the host view. */
    CGRect frame;
    bool selectAll = false;
    const View* hostView = nullptr; // not owned; without one the box answers dismissed
};

struct TextBoxReply {
    static constexpr int kDismissed = 1;
    static constexpr int kReturn = 4;
    /** The text the box ends with (the request's text when dismissed). */
    std::string text;
    int key = kDismissed;
};

/** The about box: a picture above lines of text; any click closes it. */
struct AboutRequest {
    std::string title;
    std::vector<std::string> lines;
    /** A PNG file; empty or unreadable: no picture. */
    std::string imagePath;
    const View* hostView = nullptr; // not owned; without one the box is not shown
};

/** A name to save under in a folder, or a file or folder of it to open. */
struct FileRequest {
    enum class Kind { SaveAs, ChooseFile, ChooseFolder };
    Kind kind = Kind::SaveAs;
    std::string title;
    std::string message;
    std::string defaultName;
    /** The folder the answer names an entry of. */
    std::string folder;
    const View* hostView = nullptr; // not owned; without one the dialog answers not accepted
};

struct FileReply {
    bool accepted = false;
    /** The folder joined with the typed name; empty unless accepted. */
    std::string path;
};

/** True for a name that stays inside the folder it is joined to: not empty, no "/", not "."
    or "..". */
bool isPlainEntryName(const std::string& name);

/** What shows dialogs. Each call answers exactly once, on the main thread, possibly later. */
class DialogBackEnd {
public:
    virtual ~DialogBackEnd() = default;
    virtual void showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) = 0;
    virtual void showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) = 0;
    virtual void showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) = 0;
    /** A prompt holding the text: "OK" is the return key, anything else a dismissal. */
    virtual void showTextBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done);
    /** An alert with the lines as its message and the button "OK". */
    virtual void showAbout(const AboutRequest& request, std::function<void()> closed);
    /** A prompt for the name (a choice types the name of an entry of the folder); a name
        that would leave the folder is not accepted. */
    virtual void showFile(const FileRequest& request, std::function<void(FileReply)> done);
};

/** The process's dialogs. The asynchronous forms are for the main thread and answer there;
    the blocking forms run the main loop until answered when called on the main thread, and
    wait for the main thread's answer elsewhere. */
class Dialogs final {
public:
    static Dialogs& shared();

    void prompt(const PromptRequest& request, std::function<void(PromptReply)> done);
    void alert(const AlertRequest& request, std::function<void(AlertReply)> done);
    void menu(const MenuRequest& request, std::function<void(MenuReply)> done);

    PromptReply runPrompt(const PromptRequest& request);
    AlertReply runAlert(const AlertRequest& request);
    MenuReply runMenu(const MenuRequest& request);
    void textBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done);
    TextBoxReply runTextBox(const TextBoxRequest& request);
    /** Shows the about box and answers at once; `closed` runs when it goes (may be empty). */
    void about(const AboutRequest& request, std::function<void()> closed = {});
    void file(const FileRequest& request, std::function<void(FileReply)> done);
    FileReply runFile(const FileRequest& request);

    /** Blocking dialogs open on the main thread right now. */
    static int modalDepth();
    /** Runs the task on the main thread once no blocking dialog is open. For work that may
        destroy what the caller of an open dialog still uses (an instance's teardown): the
        main loop turns inside a blocking dialog, so such work must wait for it to close. */
    static void afterModal(std::function<void()> task);

    /** The back end in use: the one set, else the window's overlay dialogs (SdlDialogs.h)
        while a window is open, else the headless one. nullptr returns to that choice. Not owned; set it on the main thread. */
    void setBackEnd(DialogBackEnd* backEnd);
    DialogBackEnd& backEnd();

private:
    Dialogs() = default;
    DialogBackEnd* chosen_ = nullptr;
};

/** The item that a menu reply's path names, or nullptr when the path leads nowhere. */
const MenuItem* menuItemAt(const std::vector<MenuItem>& items, const std::vector<std::size_t>& path);

} // namespace platform
