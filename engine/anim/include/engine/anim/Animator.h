#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine::anim {

// Plays an AnimatorController on its object: boolean parameters set by name,
// one current state whose clip runs on game time and calls its events as
// their times pass, and transitions taken when their conditions hold.
//
// Each frame it first takes the first transition of the current state that
// holds (the new state starts at time 0), then advances the clip by the
// frame's game time and runs the events passed: those at 0 on the state's
// first frame, each once per loop of a looping clip. What an event changes
// is seen by the next frame's transitions.
//
//   auto c = std::make_shared<anim::AnimatorController>();
//   c->parameters = {{"GenerateRight"}};
//   c->states = {{"Idle", {1.0f, true}, "idle"},
//                {"Happy", {0.8f, false, {{0.8f, "SetBoolGenerateRight_False",
//                                          anim::callMethod(&SetAnim::SetBoolGenerateRight_False)}}},
//                                          "happy"}};
//   c->transitions = {{"Idle", "Happy", {{"GenerateRight", true}}}, {"Happy", "Idle", {}, 1.0f}};
//   object->addComponent<anim::Animator>()->setController(c);
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // A clone shares the controller and starts afresh in its first state.
    Animator(const Animator& other);

    // Checks the controller (names of states and parameters in transitions,
    // clip lengths, event times) and starts its first state. Bad entries are
    // logged and left out.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // An unknown name is logged once and reads as false.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Empty without a controller.
    const std::string& currentState() const;
    const std::string& currentPose() const;
    // Seconds in the current state.
    float stateTime() const { return static_cast<float>(stateTime_); }

    void onUpdate() override;

private:
    struct CompiledCondition {
        int parameter;
        bool value;
    };
    struct CompiledTransition {
        int from;
        int to;
        std::vector<CompiledCondition> conditions;
        float exitTime;
    };
    struct CompiledState {
        float length;  // 0 when the clip has no usable length
        bool loop;
        std::vector<ClipEvent> events;  // sorted by time, each within the clip
    };
    struct Compiled {
        std::vector<CompiledState> states;
        std::vector<CompiledTransition> transitions;
    };

    int parameterIndex(std::string_view name) const;
    void warnUnknown(std::string_view name) const;
    void reset();
    void enter(int state);
    bool holds(const CompiledTransition& t) const;
    void runEvents(const Compiled& compiled, double from, double to, bool first);
    std::string label() const;

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<const Compiled> compiled_;
    std::vector<char> values_;
    int state_ = -1;
    double stateTime_ = 0.0;
    bool advanced_ = false;  // the current state has had a frame
    mutable std::vector<std::string> warned_;
};

}  // namespace engine::anim
