/*
 * Turns raw key, text and composition events into an edited UTF-8 string for the field that holds
 * the UI focus, and mirrors that string into two labels. Typing and Backspace both build a new
 * string and hand it to setText, which applies the limit, refreshes the labels and fires the
 * change event. The focus itself is stored in UiSystem, so focus() and unfocus() go through it and
 * then start or stop text input on the platform.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/input/RawInput.h"
#include "engine/platform/Presentation.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a letter stored as C3 A9
// counts once.
std::size_t InputField::codePointCount(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char ch : utf8) {
        if ((ch & 0xC0) != 0x80) ++n;
    }
    return n;
}

// Drops continuation bytes from the end until a lead byte has gone too. An empty string is left as
// it is.
void InputField::popCodePoint(std::string& utf8) {
    while (!utf8.empty()) {
        const unsigned char ch = static_cast<unsigned char>(utf8.back());
        utf8.pop_back();
        if ((ch & 0xC0) != 0x80) return;  // reached the lead byte
    }
}

void InputField::setText(std::string text) {
    // A limit of zero or less means no limit. Text that is too long loses code points from its
    // end.
    if (characterLimit > 0) {
        while (codePointCount(text) > static_cast<std::size_t>(characterLimit)) popCodePoint(text);
    }
    // Equal text ends here without an event, so a listener that sets the same text again does not
    // loop.
    if (text == text_) return;
    text_ = std::move(text);
    refreshLabels();
    onValueChanged.invoke(text_);
}

void InputField::typeText(const std::string& utf8) {
    std::string next = text_;
    if (characterLimit > 0) {
        // Whole code points only, up to the limit.
        std::size_t room = static_cast<std::size_t>(characterLimit) -
                           std::min<std::size_t>(codePointCount(next), characterLimit);
        // With a limit of 5 and 3 code points present, room is 2. The min above keeps the unsigned
        // subtraction from wrapping when the text is already over the limit.
        std::size_t i = 0;
        while (i < utf8.size() && room > 0) {
            std::size_t j = i + 1;
            while (j < utf8.size() && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) ++j;
            next.append(utf8, i, j - i);
            i = j;
            --room;
        }
    } else {
        next += utf8;
    }
    setText(std::move(next));
}

bool InputField::isFocused() const {
    auto* ui = world().system<UiSystem>();
    return ui != nullptr && ui->focused() == ref<InputField>();
}

void InputField::focus() {
    if (!isActiveAndEnabled() || !isInteractable() || isFocused()) return;
    UiSystem& ui = UiSystem::of(world());
    // The previous holder ends its edit first, onEndEdit included, before this field takes the
    // focus.
    if (InputField* other = ui.focused().get()) other->unfocus();
    ui.setFocused(ref<InputField>());
    composition_.clear();
    refreshLabels();
    tellPlatform(true);
}

void InputField::tellPlatform(bool active) {
    SdlPlatform* platform = world().system<SdlPlatform>();
    if (platform == nullptr) return;
    Rect area;
    // The input method puts its candidate window by the field.
    if (auto layout = getComponent<RectLayout>(); layout && active) {
        const Rect r = layout->rect();
        auto* ui = world().system<UiSystem>();
        auto a = ui ? ui->localToScreen(gameObject(), {r.x, r.y + r.height}) : std::nullopt;
        auto b = ui ? ui->localToScreen(gameObject(), {r.x + r.width, r.y}) : std::nullopt;
        // The two points are opposite corners. Screen y runs against local y, so min and abs
        // rebuild a rectangle with positive sides.
        if (a && b)
            area = {std::min(a->x, b->x), std::min(a->y, b->y), std::abs(b->x - a->x), std::abs(b->y - a->y)};
    }
    platform->setTextInput(active, area);
}

void InputField::unfocus() {
    if (!isFocused()) return;
    // The focus is released before onEndEdit fires, so an unfocus() called by a listener returns
    // at once instead of firing the event again.
    world().system<UiSystem>()->setFocused({});
    composition_.clear();
    refreshLabels();
    tellPlatform(false);
    onEndEdit.invoke(text_);
}

void InputField::onCreate() {
    Selectable::onCreate();
    refreshLabels();
}

void InputField::onDisable() {
    unfocus();
    Selectable::onDisable();
}

void InputField::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    // Tells the next onUpdate that the press landed on this field. Without it the same press, seen
    // again as a raw event, would take the focus away.
    pressedThisFrame_ = true;
}

void InputField::onPointerClick(const PointerEvent&) {
    focus();
}

void InputField::onUpdate() {
    const bool pressedHere = pressedThisFrame_;
    pressedThisFrame_ = false;
    if (!isFocused()) return;
    if (!isInteractable()) {
        unfocus();
        return;
    }
    const RawInput* raw = world().system<RawInput>();
    if (raw == nullptr) return;

    for (const RawEvent& event : raw->events()) {
        if (!isFocused()) break;  // a listener may have moved the focus
        if (const auto* m = std::get_if<raw::MouseButtonEvent>(&event)) {
            if (m->down && !pressedHere) {
                unfocus();
                return;
            }
        } else if (const auto* t = std::get_if<raw::TouchEvent>(&event)) {
            if (t->phase == raw::TouchEvent::Phase::Down && !pressedHere) {
                unfocus();
                return;
            }
        } else if (const auto* text = std::get_if<raw::TextEvent>(&event)) {
            typeText(text->text);
        } else if (const auto* key = std::get_if<raw::KeyEvent>(&event)) {
            if (!key->down) continue;
            // While a composition is open, Backspace and Enter belong to the input method and
            // leave text_ alone.
            if (key->key == Key::Backspace && composition_.empty() && !text_.empty()) {
                std::string next = text_;
                popCodePoint(next);
                setText(std::move(next));
            } else if ((key->key == Key::Enter || key->key == Key::NumpadEnter) && composition_.empty()) {
                // Submit first, then let go of the focus, as a one-line field does.
                const std::string submitted = text_;
                // Listeners get a copy, so one that clears or replaces the field's text does not
                // change the argument under the others.
                onSubmit.invoke(submitted);
                unfocus();
                return;
            }
        } else if (const auto* comp = std::get_if<raw::CompositionEvent>(&event)) {
            composition_ = comp->text;
        }
    }
    // Runs on each focused frame, since the caret depends on time and not just on edits.
    refreshLabels();
}

void InputField::refreshLabels() {
    const bool focused = isActiveAndEnabled() && isFocused();
    const bool empty = text_.empty() && composition_.empty();
    if (Label* p = placeholder.get()) p->setEnabled(empty && !focused);
    if (Label* l = textLabel.get()) {
        // The composition is shown at the end but is not part of text_, so it neither counts
        // towards the limit nor fires a change event.
        std::string shown = text_ + composition_;
        if (focused) {
            // A caret that blinks twice a second, on real time.
            const double t = world().time().unscaledTime;
            if (std::fmod(t, 1.0) < 0.5) shown += "|";
        }
        l->text = std::move(shown);
    }
}

}  // namespace engine::ui
