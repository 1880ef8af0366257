#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A particle effect: it emits for `duration` seconds of game time (forever
// when looping), lets its particles live out, and then counts as stopped.
// What happens then is its stop action; with StopAction::Callback every
// component of its object is told through onParticleSystemStopped().
//
// Particles leave along the emission axis (in the object's local space,
// turned with the object and flattened onto the view) within spreadAngle
// degrees of it; an axis that points straight out of the view sprays in
// every direction. Speeds, sizes and the emission radius grow with the
// object's scale, so a scaled-down clone makes a smaller effect.
class ParticleEffect : public Renderer {
public:
    enum class StopAction : std::uint8_t { None, Callback, Disable, Destroy };

    struct Range {
        float min = 0.0f;
        float max = 0.0f;
    };
    struct Burst {
        float time = 0.0f;  // seconds after the start of the cycle
        int count = 0;
    };

    // Scene values.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    Range startLifetime{0.5f, 0.8f};
    Range startSpeed{1.0f, 2.0f};
    Range startSize{0.1f, 0.2f};
    Range startRotation{0.0f, 0.0f};  // degrees
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0.0f);  // colour at the end of a particle's life
    float endSizeScale = 1.0f;                        // size at the end of life, relative to the start
    float rateOverTime = 20.0f;                       // particles per second while emitting
    std::vector<Burst> bursts;
    int maxParticles = 200;
    Vec3 axis{0.0f, 1.0f, 0.0f};
    float spreadAngle = 25.0f;  // half-angle of the cone, degrees
    float radius = 0.0f;        // particles start within this distance of the object
    float gravity = 0.0f;       // world units per second squared, downwards
    float drag = 0.0f;          // fraction of speed lost per second
    bool worldSpace = true;     // particles stay where they were emitted when the object moves
    SpritePtr sprite;           // none: a soft round dot
    StopAction stopAction = StopAction::None;

    // Plays on enable when playOnAwake; disabling ends the effect quietly
    // (particles cleared, no stop action).
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;
    void draw(RenderContext& context) override;

    // Starts (or restarts) emitting from the beginning of the cycle.
    void play();
    // Stops emitting; living particles finish unless clear is set.
    void stop(bool clear = false);
    void clear() { run_.particles.clear(); }
    // Advances by dt seconds (onUpdate does this with the frame time).
    void simulate(float dt);

    bool isPlaying() const { return run_.playing; }  // emitting or particles alive
    bool isEmitting() const { return run_.emitting; }
    bool isStopped() const { return !run_.playing; }
    int particleCount() const { return static_cast<int>(run_.particles.size()); }
    float elapsed() const { return run_.cycleTime; }
    // Positions of the living particles in world space.
    std::vector<Vec3> particlePositions() const;

private:
    struct Particle {
        Vec3 position;  // world or local, per worldSpace
        Vec3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        float rotation = 0.0f;
    };

    float pick(Range r);
    void emit(int count);
    void finish();

    // What a running effect holds. A clone copies the settings only and
    // starts afresh, with a random stream of its own.
    struct Run {
        std::vector<Particle> particles;
        float cycleTime = 0.0f;
        float emitCarry = 0.0f;
        std::size_t nextBurst = 0;
        bool playing = false;
        bool emitting = false;
        std::uint64_t rng = 0;

        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) { return *this; }
    };
    Run run_;
};

}  // namespace engine
