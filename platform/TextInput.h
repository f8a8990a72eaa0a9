#pragma once
// One-line text entry laid over the scene-graph view. Headless it is scripted: tests (and
// the app's scripts) type into the field and press its keys.

#include <atomic>
#include <mutex>
#include <string>

#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace platform {

class TextField;

/** Told of the field's editing; every call runs on the main thread. */
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    /** Whether the field may become first responder. */
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual void textFieldDidEndEditing(TextField&) {}
    /** The return key; true: handled. */
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    /** The user changed the text (typed, deleted, cleared). */
    virtual void textFieldDidChange(TextField&) {}
};

/** A text field: text, placeholder, look, visibility and first-responder state. Its state
    may be read from any thread; changes and the delegate run on the main thread. */
class TextField final {
public:
    enum class ReturnKey { Default, Done };
    enum class KeyboardAppearance { Default, Dark };

    enum class Key { Return, Backspace };

    TextField() = default;
    ~TextField();
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    /** nullptr: none. Waits until a delegate call in progress has returned. */
    void setDelegate(TextFieldDelegate* delegate);

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);

    // Look (plain settings)

    /** Points, y down, in the scene-graph view. */
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    bool hidden() const { return hidden_.load(); }
    void setHidden(bool hidden) { hidden_.store(hidden); }
    float alpha() const { return alpha_.load(); }
    void setAlpha(float alpha) { alpha_.store(alpha); }
    /** Seconds of the fade that the last visibility change asked for. */
    double lastFadeSeconds() const { return lastFadeSeconds_.load(); }
    /** Hides or shows the field, fading over `seconds`. */
    void fadeTo(bool hidden, double seconds);
    std::string fontName() const;
    float fontSize() const { return fontSize_.load(); }
    void setFont(const std::string& name, float size);
    /** 0xRRGGBBAA. */
    uint32_t textColor() const { return textColor_.load(); }
    void setTextColor(uint32_t rgba) { textColor_.store(rgba); }
    bool clearButtonAlways() const { return clearButtonAlways_.load(); }
    void setClearButtonAlways(bool v) { clearButtonAlways_.store(v); }
    bool autocorrection() const { return autocorrection_.load(); }
    void setAutocorrection(bool v) { autocorrection_.store(v); }
    ReturnKey returnKey() const { return returnKey_.load(); }
    void setReturnKey(ReturnKey key) { returnKey_.store(key); }
    KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_.load(); }
    void setKeyboardAppearance(KeyboardAppearance a) { keyboardAppearance_.store(a); }

    // Editing (main thread)

    bool isFirstResponder() const { return firstResponder_.load(); }
    /** Asks the delegate; answers whether the field now edits. */
    bool becomeFirstResponder();
    void resignFirstResponder();

    // Scripted input (main thread): what a user does with the keyboard

    /** Appends to the text while the field edits; answers whether it did. */
    bool typeText(const std::string& text);
    /** The return key: asks the delegate. */
    void pressReturn();
    /** The clear button: empties the text. */
    void pressClearButton();
    /** Backspace: removes the last character while the field edits. */
    void deleteBackward();

    // The keyboard (main thread): key events reach the field that edits, if any

    /** Types into the first responder; answers whether there was one that took the text. */
    static bool typeIntoEditingField(const std::string& text);
    /** Presses the key on the first responder; answers whether there was one. */
    static bool pressKeyOfEditingField(Key key);

private:
    void changed();

    mutable std::mutex stateLock_;
    std::string text_, placeholder_, fontName_; // guarded by stateLock_
    CGRect frame_;                              // guarded by stateLock_
    std::recursive_mutex delegateLock_;         // held during delegate calls
    TextFieldDelegate* delegate_ = nullptr;     // guarded by delegateLock_
    std::atomic<bool> hidden_{false};
    std::atomic<float> alpha_{1.0f};
    std::atomic<double> lastFadeSeconds_{0};
    std::atomic<float> fontSize_{17};
    std::atomic<uint32_t> textColor_{0x000000FF};
    std::atomic<bool> clearButtonAlways_{false};
    std::atomic<bool> autocorrection_{true};
    std::atomic<ReturnKey> returnKey_{ReturnKey::Default};
    std::atomic<KeyboardAppearance> keyboardAppearance_{KeyboardAppearance::Default};
    std::atomic<bool> firstResponder_{false};
};

// Multi-line text view and the on-screen keyboard --------------------------------------

class TextView;

/** Told of the view's editing; every call runs on the main thread. */
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    /** The user changed the text (typed, deleted, a new line). */
    virtual void textViewDidChange(TextView&) {}
};

/** The keyboard that opens for a text view: its notices carry the end frame (points) under
    kEndFrameKey. A desktop has no keyboard on the screen (height 0); headless its height is
    a fixed stand-in that tests may change. */
struct ScreenKeyboard {
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kEndFrameKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr double kHeadlessHeight = 352;

    /** Points. */
    static double height();
    /** Negative: the mode's own height again. */
    static void setHeightForTesting(double points);
};

/** A text view of several lines: text, look, visibility and first-responder state. Its
    state may be read from any thread; changes and the delegate run on the main thread. The
    keyboard notices go out when it becomes and stops being first responder. */
class TextView final {
public:
    TextView() = default;
    ~TextView();
    TextView(const TextView&) = delete;
    TextView& operator=(const TextView&) = delete;

    /** nullptr: none. Waits until a delegate call in progress has returned. */
    void setDelegate(TextViewDelegate* delegate);

    std::string text() const;
    void setText(const std::string& text);

    /** Points, y down, in the scene-graph view. */
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    bool hidden() const { return hidden_.load(); }
    void setHidden(bool hidden) { hidden_.store(hidden); }
    float alpha() const { return alpha_.load(); }
    double lastFadeSeconds() const { return lastFadeSeconds_.load(); }
    /** Hides or shows the view, fading over `seconds`. */
    void fadeTo(bool hidden, double seconds);
    std::string fontName() const;
    float fontSize() const { return fontSize_.load(); }
    void setFont(const std::string& name, float size);
    /** 0xRRGGBBAA. */
    uint32_t textColor() const { return textColor_.load(); }
    void setTextColor(uint32_t rgba) { textColor_.store(rgba); }
    uint32_t backgroundColor() const { return backgroundColor_.load(); }
    void setBackgroundColor(uint32_t rgba) { backgroundColor_.store(rgba); }
    bool opaque() const { return opaque_.load(); }
    void setOpaque(bool opaque) { opaque_.store(opaque); }
    bool editable() const { return editable_.load(); }
    void setEditable(bool editable) { editable_.store(editable); }
    bool autocorrection() const { return autocorrection_.load(); }
    void setAutocorrection(bool v) { autocorrection_.store(v); }
    TextField::KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_.load(); }
    void setKeyboardAppearance(TextField::KeyboardAppearance a) { keyboardAppearance_.store(a); }

    // Editing (main thread)

    bool isFirstResponder() const { return firstResponder_.load(); }
    /** Asks the delegate; answers whether the view now edits. */
    bool becomeFirstResponder();
    void resignFirstResponder();

    // Scripted input (main thread): what a user does with the keyboard

    /** Appends while the view edits; answers whether it did. */
    bool typeText(const std::string& text);
    /** Return: a new line. */
    void insertNewline();
    void deleteBackward();

    /** Types into the view that edits, if any; answers whether one took the text. */
    static bool typeIntoEditingView(const std::string& text);
    /** Presses Return (a new line) or Backspace on the view that edits; false without one. */
    static bool pressKeyOfEditingView(TextField::Key key);

private:
    void changed();
    static void postKeyboardNotice(const char* name);

    mutable std::mutex stateLock_;
    std::string text_, fontName_; // guarded by stateLock_
    CGRect frame_;                // guarded by stateLock_
    std::recursive_mutex delegateLock_;
    TextViewDelegate* delegate_ = nullptr; // guarded by delegateLock_
    std::atomic<bool> hidden_{false};
    std::atomic<float> alpha_{1.0f};
    std::atomic<double> lastFadeSeconds_{0};
    std::atomic<float> fontSize_{12};
    std::atomic<uint32_t> textColor_{0x000000FF};
    std::atomic<uint32_t> backgroundColor_{0xFFFFFFFF};
    std::atomic<bool> opaque_{true};
    std::atomic<bool> editable_{true};
    std::atomic<bool> autocorrection_{true};
    std::atomic<TextField::KeyboardAppearance> keyboardAppearance_{TextField::KeyboardAppearance::Default};
    std::atomic<bool> firstResponder_{false};
};

} // namespace platform
