/*
 * Builds tweens for single properties of interface elements. Each builder passes its reference
 * through present(), which logs an unset one, and the builder then returns a default-constructed
 * tween. Otherwise tween::to gets the element, a getter, a setter, the end value and the duration;
 * the lambdas capture their own copy of the reference, so they do not depend on the caller's
 * variable.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Log.h"

namespace engine::ui {

namespace {
bool present(bool ok, const char* what) {
    if (!ok) log::warning(std::string("interface tween: ") + what + " is missing; no tween");
    return ok;
}
}  // namespace

tween::Tween fade(const Ref<CanvasGroup>& g, float alpha, float duration) {
    if (!present(static_cast<bool>(g), "the canvas group")) return {};
    return tween::to<float>(
        g, [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha, duration);
}

tween::Tween fade(const Ref<Graphic>& g, float alpha, float duration) {
    if (!present(static_cast<bool>(g), "the graphic")) return {};
    return tween::to<float>(
        g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, duration);
}

tween::Tween color(const Ref<Graphic>& g, Color to, float duration) {
    if (!present(static_cast<bool>(g), "the graphic")) return {};
    // The setter writes all four channels, alpha included, so a fade() running on the same graphic
    // competes with it for color.a.
    return tween::to<Color>(
        g, [g] { return g->color; }, [g](Color c) { g->color = c; }, to, duration);
}

tween::Tween moveAnchored(const Ref<RectLayout>& r, Vec2 to, float duration) {
    if (!present(static_cast<bool>(r), "the rectangle layout")) return {};
    return tween::to<Vec2>(
        r, [r] { return r->anchoredPosition(); }, [r](Vec2 p) { r->setAnchoredPosition(p); }, to, duration);
}

tween::Tween value(const Ref<Slider>& s, float to, float duration) {
    if (!present(static_cast<bool>(s), "the slider")) return {};
    return tween::to<float>(
        s, [s] { return s->value(); }, [s](float v) { s->setValue(v); }, to, duration);
}

}  // namespace engine::ui
