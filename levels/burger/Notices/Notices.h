#pragma once

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"

namespace kinesis::burger {

// The notice panel that fades in when play starts.
class Notices : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // fetched from the same object
    float Duration = 0.6f;

    void onCreate() override;
    void ShowNotice();
    void HideNotice();
};

}  // namespace kinesis::burger
