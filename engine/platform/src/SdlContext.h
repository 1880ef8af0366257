#pragma once

#include <cstdint>
#include <memory>

namespace engine::sdl {

// Holds SDL subsystems open for as long as someone needs them. SDL keeps its
// own counts, so two worlds (tests) can each hold a context.
class Subsystems {
public:
    // False from ok() when SDL could not start them; the error is logged.
    explicit Subsystems(std::uint32_t flags);
    ~Subsystems();
    Subsystems(const Subsystems&) = delete;
    Subsystems& operator=(const Subsystems&) = delete;
    bool ok() const { return ok_; }

private:
    std::uint32_t flags_;
    bool ok_ = false;
};

// The subsystems that windows, events and input devices need.
std::shared_ptr<Subsystems> video(bool headless);

}  // namespace engine::sdl
