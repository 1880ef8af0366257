#pragma once

#include <string>

#include "engine/ui/Event.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A one-line text field. A click focuses it; while focused it takes the
// frame's committed text (keyboard or IME), shows the IME composition in
// progress, deletes with Backspace, and on Enter runs onSubmit with the text
// and loses focus. A press elsewhere also takes the focus away. Typing goes
// to the end of the text.
class InputField : public Selectable {
public:
    // Where the text shows, and the hint shown while the field is empty.
    Ref<Label> textLabel;
    Ref<Label> placeholder;
    // Code points; 0 for no limit.
    int characterLimit = 0;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onSubmit;
    Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit); runs onValueChanged when it changes.
    void setText(std::string text);

    bool isFocused() const;
    void focus();
    void unfocus();

    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

    // The number of code points of UTF-8 text, and text without its last code point.
    static std::size_t codePointCount(const std::string& utf8);
    static void popCodePoint(std::string& utf8);

private:
    void typeText(const std::string& utf8);
    void refreshLabels();
    // Shows or hides the on-screen keyboard and places the input method's window.
    void tellPlatform(bool active);

    std::string text_;
    std::string composition_;
    bool pressedThisFrame_ = false;
};

}  // namespace engine::ui
