/*
 * Drives input fields, sliders and interface tweens through a simulated world, then checks the
 * state the components end up in. Raw input is posted first and a frame is run to deliver it,
 * while slider values can also be set directly and are checked at once. Each test builds its own
 * UiWorld, so focus, values and tweens do not carry over between tests. Listeners write into
 * locals of the test, which shows both how often an event fired and with what.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// An input field with its two labels. One entry is added to submitted for each onSubmit call, so
// an empty list proves that nothing was submitted.
struct Field {
    ObjectRef object;
    Ref<ui::InputField> field;
    Ref<ui::Label> text;
    Ref<ui::Label> hint;
    std::vector<std::string> submitted;
};

// Fills a Field owned by the caller instead of returning one: the submit listener holds a
// reference to it, so it must stay at the same address for as long as the field can submit.
void makeField(UiWorld& u, Field& f) {
    f.object = u.element("field", {0, 0}, {400, 60});
    f.object->addComponent<ui::Image>();
    f.text = u.element("text", {0, 0}, {380, 60}, f.object)->addComponent<ui::Label>();
    f.hint = u.element("hint", {0, 0}, {380, 60}, f.object)->addComponent<ui::Label>();
    f.hint->text = "Type here";
    f.field = f.object->addComponent<ui::InputField>();
    f.field->textLabel = f.text;
    f.field->placeholder = f.hint;
    f.field->onSubmit.add([&f](const std::string& s) { f.submitted.push_back(s); });
}

// Posts the whole batch before running one frame, so events passed in one call arrive together, in
// order. Use separate calls where a frame must pass between them.
void type(UiWorld& u, std::vector<RawEvent> events) {
    for (auto& e : events) u.raw.post(std::move(e));
    u.w.frame(1.0f / 60.0f);
}

// The label without the blinking caret.
std::string shown(const Field& f) {
    // Takes off at most one trailing bar, whether or not the caret is showing at that moment. Text
    // that itself ends in a bar would lose it, so the tests type none.
    std::string s = f.text->text;
    if (!s.empty() && s.back() == '|') s.pop_back();
    return s;
}

}  // namespace

TEST(InputField, ClickFocusesThenTypingAndEnterSubmit) {
    UiWorld u;
    Field f;
    makeField(u, f);
    type(u, {raw::TextEvent{"ignored"}});  // not focused yet
    EXPECT_EQ(f.field->text(), "");
    EXPECT_TRUE(f.hint->enabled());

    u.click(u.screenOf(f.object));
    ASSERT_TRUE(f.field->isFocused());
    EXPECT_FALSE(f.hint->enabled());
    // Two text events in the same frame must both be appended, in the order they were posted.
    type(u, {raw::TextEvent{"hi "}, raw::TextEvent{"帽子"}});
    EXPECT_EQ(f.field->text(), "hi 帽子");
    EXPECT_EQ(shown(f), "hi 帽子");
    type(u, {raw::KeyEvent{Key::Backspace, true}, raw::KeyEvent{Key::Backspace, false}});
    // The text goes from 9 bytes to 6, as each of these characters takes 3 bytes in UTF-8.
    EXPECT_EQ(f.field->text(), "hi 帽");  // a whole character, not one byte of it
    type(u, {raw::KeyEvent{Key::Enter, true}});
    EXPECT_EQ(f.submitted, (std::vector<std::string>{"hi 帽"}));
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(f.field->text(), "hi 帽");  // the field keeps its text
    // Compared without shown(), because a field that has lost the focus must not leave a caret in
    // its label.
    EXPECT_EQ(f.text->text, "hi 帽");
}

TEST(InputField, CompositionShowsWhileComposingAndCommitsAsText) {
    UiWorld u;
    Field f;
    makeField(u, f);
    u.click(u.screenOf(f.object));
    type(u, {raw::CompositionEvent{"mao", 3}});
    // Text being composed appears in the label only; the field's value stays empty until it is
    // committed.
    EXPECT_EQ(f.field->text(), "");
    EXPECT_EQ(shown(f), "mao");
    // Enter while composing belongs to the input method: no submit.
    type(u, {raw::KeyEvent{Key::Enter, true}});
    EXPECT_TRUE(f.submitted.empty());
    // The commit clears the composition and delivers the final text in one frame. "mao" must be
    // replaced by the character, not kept in front of it.
    type(u, {raw::CompositionEvent{"", 0}, raw::TextEvent{"帽"}});
    EXPECT_EQ(f.field->text(), "帽");
    EXPECT_EQ(shown(f), "帽");
}

TEST(InputField, PressElsewhereTakesTheFocusAway) {
    UiWorld u;
    Field f;
    makeField(u, f);
    std::vector<std::string> ended;
    f.field->onEndEdit.add([&](const std::string& s) { ended.push_back(s); });
    u.click(u.screenOf(f.object));
    type(u, {raw::TextEvent{"x"}});
    u.mouse(u.screenOf(f.object), true);  // pressing on the field itself keeps it
    EXPECT_TRUE(f.field->isFocused());
    u.mouse(u.screenOf(f.object), false);
    // Far from the field, which covers x 440 to 840 and y 330 to 390 of a 1280x720 screen. The
    // press alone takes the focus; no release is needed.
    u.mouse({5, 5}, true);
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"x"}));
    // Typing after the focus is lost must leave the text alone.
    type(u, {raw::TextEvent{"y"}});
    EXPECT_EQ(f.field->text(), "x");
}

TEST(InputField, CharacterLimitCountsCodePointsAndLockedFieldTakesNoFocus) {
    UiWorld u;
    Field f;
    makeField(u, f);
    f.field->characterLimit = 3;
    u.click(u.screenOf(f.object));
    // Four code points in 8 bytes. The limit of 3 keeps the first three, which are 7 bytes;
    // counting bytes would have cut into a character.
    type(u, {raw::TextEvent{"a帽子b"}});
    EXPECT_EQ(f.field->text(), "a帽子");
    f.field->setText("");
    // The focus is dropped before the field is locked, so the final check shows that the click
    // gave no focus, not that an old one was lost.
    f.field->unfocus();
    f.field->interactable = false;
    u.click(u.screenOf(f.object));
    EXPECT_FALSE(f.field->isFocused());
}

namespace {

// Unlike Field, this can be returned by value, because no listener refers to it.
struct Bar {
    ObjectRef object;
    Ref<ui::Slider> slider;
    Ref<ui::RectLayout> fill;
};

Bar makeSlider(UiWorld& u) {
    Bar b;
    b.object = u.element("slider", {0, 0}, {400, 20});
    b.object->addComponent<ui::Image>();
    ObjectRef area = u.w.createObject("area", b.object);
    // Stretched over the whole slider, so the full range of the fill is the slider's width of 400.
    area->addComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ObjectRef fill = u.w.createObject("fill", area);
    b.fill = fill->addComponent<ui::RectLayout>();
    // Both anchors lie on the left edge and the size delta is zero, so the fill has no width until
    // the slider changes it.
    b.fill->set({0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->addComponent<ui::Image>();
    b.slider = b.object->addComponent<ui::Slider>();
    b.slider->fillRect = b.fill;
    return b;
}

}  // namespace

TEST(Slider, ValueStaysInRangeAndTheFillFollows) {
    UiWorld u;
    Bar b = makeSlider(u);
    std::vector<float> changes;
    b.slider->onValueChanged.add([&](float v) { changes.push_back(v); });
    b.slider->setValue(0.25f);
    // A quarter of 400. The size is right straight after setValue, with no frame or layout call
    // between.
    EXPECT_FLOAT_EQ(b.fill->size().x, 100.0f);
    b.slider->setValue(3.0f);
    EXPECT_FLOAT_EQ(b.slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(b.fill->size().x, 400.0f);
    b.slider->setValue(1.5f);  // still the maximum: no change reported
    b.slider->setValue(-1.0f);
    // Four values were set but three changes reported: 3 was clamped to 1, 1.5 was clamped to the
    // same 1, and -1 became 0.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f}));
    b.slider->setRange(10, 0);  // given the wrong way round
    EXPECT_FLOAT_EQ(b.slider->minValue(), 0.0f);
    EXPECT_FLOAT_EQ(b.slider->maxValue(), 10.0f);
    b.slider->wholeNumbers = true;
    b.slider->setValue(6.6f);
    // 6.6 is rounded to the nearest whole number, and 7 in the range 0 to 10 is 0.7 of the way.
    EXPECT_FLOAT_EQ(b.slider->value(), 7.0f);
    EXPECT_FLOAT_EQ(b.slider->normalizedValue(), 0.7f);
}

TEST(Slider, PressAndDragSetTheValueOnlyWhenInteractable) {
    UiWorld u;
    Bar b = makeSlider(u);
    // Offsets are from the slider's centre, so the left end is at -200 and the value is (100 +
    // 200) / 400.
    u.mouse(u.screenOf(b.object, {100, 0}), true);  // three quarters along
    EXPECT_NEAR(b.slider->value(), 0.75f, 1e-3f);
    u.raw.post(raw::MouseMoveEvent{u.screenOf(b.object, {-100, 0})});
    u.w.frame(1.0f / 60.0f);
    // The button is still down, so the move alone sets the value: (-100 + 200) / 400.
    EXPECT_NEAR(b.slider->value(), 0.25f, 1e-3f);
    // Released before the slider is locked, so the click below starts a new press instead of
    // continuing this drag.
    u.mouse(u.screenOf(b.object, {-100, 0}), false);
    b.slider->interactable = false;
    u.click(u.screenOf(b.object, {200, 0}));
    EXPECT_NEAR(b.slider->value(), 0.25f, 1e-3f);
}

TEST(InterfaceTweens, FadesMovesAndSliderValuesReachTheirEnds) {
    UiWorld u;
    ObjectRef panel = u.element("panel", {0, 0}, {100, 100});
    auto group = panel->addComponent<ui::CanvasGroup>();
    group->setAlpha(0.0f);
    auto image = panel->addComponent<ui::Image>();
    auto layout = panel->getComponent<ui::RectLayout>();
    Bar b = makeSlider(u);
    bool done = false;
    ui::fade(group, 1.0f, 0.5f).onComplete([&] { done = true; });
    ui::fade(Ref<ui::Graphic>(image), 0.25f, 0.5f);
    ui::moveAnchored(layout, {0, -150}, 0.5f).setEase(tween::Ease::OutBack);
    // The target lies beyond the slider's default maximum of 1.
    ui::value(b.slider, 2.0f, 0.5f);
    u.w.runFrames(15, 1.0f / 60.0f);  // half way
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_FALSE(done);
    // 35 frames in all, about 0.58 s, which is past the 0.5 s the tweens last.
    u.w.runFrames(20, 1.0f / 60.0f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f);
    // OutBack runs past its target before coming back, so the exact comparison checks that the
    // last step lands on the end value.
    EXPECT_EQ(layout->anchoredPosition(), (Vec2{0, -150}));
    EXPECT_FLOAT_EQ(b.slider->value(), 1.0f);  // the tween overshoots; the slider keeps its range
}

TEST(InterfaceTweens, FadeEndsQuietlyWithItsGroupAndEmptyRefsGiveNoTween) {
    UiWorld u;
    ScopedLogCapture capture(true);
    ObjectRef panel = u.element("panel", {0, 0}, {100, 100});
    auto group = panel->addComponent<ui::CanvasGroup>();
    bool done = false;
    // The handle is kept so that the tween can still be asked about after its target is gone.
    tween::Tween t = ui::fade(group, 0.0f, 0.5f).onComplete([&] { done = true; });
    u.w.runFrames(5);
    u.w.destroy(panel);
    u.w.runFrames(60);
    // A tween cut short by the loss of its target stops without reporting completion.
    EXPECT_FALSE(done);
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(ui::fade(Ref<ui::CanvasGroup>{}, 1.0f, 1.0f).active());
    // One warning is allowed for the whole test, so the destroyed group and the empty reference
    // cannot both log one.
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 1u);
}
