#pragma once

#include <cstdint>
#include <vector>

#include "OnScreenPad.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// One on-screen button of the touch pad: held while any finger (or the
// mouse) that pressed it stays down on it.
class OnScreenButton : public engine::Component {
public:
    engine::Ref<OnScreenPad> pad;
    OnScreenPad::Part part = OnScreenPad::Part::Jump;

    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;
    void onPointerExit(const engine::PointerEvent& e) override;
    void onDisable() override;

    bool held() const { return !pointers_.empty(); }

private:
    void drop(std::int64_t pointerId);

    std::vector<std::int64_t> pointers_;
};

}  // namespace kinesis::rocks
