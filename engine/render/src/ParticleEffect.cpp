/*
 * Simulates and draws a cloud of flat particles. play resets the run state, and each update lets
 * simulate age and move the living particles, remove expired ones and emit new ones from the rate
 * and the bursts. Once emission has ended and no particle is left, finish applies the stop action.
 * Random values come through pick, from a generator state held by the effect.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/render/Art.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> g_seedCounter{0x9E3779B97F4A7C15ull};

// splitmix64: each effect has its own stream, so effects do not disturb the
// game's seeded random source.
std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result runs from 0 up to but not
// including 1.
float unit(std::uint64_t& state) {
    return static_cast<float>(next(state) >> 40) / static_cast<float>(1ull << 24);
}

const SpritePtr& defaultSprite() {
    static const SpritePtr dot = art::softDotSprite(32);
    return dot;
}

}  // namespace

float ParticleEffect::pick(Range r) {
    // Zero marks a generator not yet seeded; setting the low bit keeps a fresh seed from being
    // zero.
    if (run_.rng == 0) run_.rng = g_seedCounter.fetch_add(0x632BE59BD9B4E019ull) | 1u;
    return lerpUnclamped(r.min, r.max, unit(run_.rng));
}

void ParticleEffect::onEnable() {
    if (playOnAwake && !run_.playing) play();
}

void ParticleEffect::onDisable() {
    run_.playing = false;
    run_.emitting = false;
    run_.particles.clear();
}

void ParticleEffect::onUpdate() {
    simulate(time().deltaTime);
}

void ParticleEffect::play() {
    run_.particles.clear();
    run_.cycleTime = 0.0f;
    run_.emitCarry = 0.0f;
    run_.nextBurst = 0;
    run_.playing = true;
    run_.emitting = true;
    // simulate walks the bursts with a single index and stops at the first one still in the
    // future, so they must be in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // Bursts at time 0 go out at once, so a one-frame effect still shows.
    simulate(0.0f);
}

void ParticleEffect::stop(bool clearParticles) {
    if (!run_.playing) return;
    run_.emitting = false;
    if (clearParticles) run_.particles.clear();
    if (run_.particles.empty()) finish();
}

void ParticleEffect::simulate(float dt) {
    if (!run_.playing) return;
    if (dt < 0.0f) dt = 0.0f;

    // Living particles move before new ones are emitted, so a new particle ends the step at its
    // spawn point with age 0.
    for (Particle& p : run_.particles) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // The floor of 0 stops a long step from reversing the velocity: drag 5 and dt 0.3 would
        // give a factor of -0.5.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
    }
    run_.particles.erase(std::remove_if(run_.particles.begin(), run_.particles.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime; }),
                         run_.particles.end());

    if (run_.emitting) {
        const float cycle = std::max(duration, 0.0f);
        float from = run_.cycleTime;
        float remaining = dt;
        // A looping effect may wrap within one step; each wrap restarts the bursts.
        for (int guard = 0; guard < 64; ++guard) {
            // With a looping duration of 1, cycleTime 0.9 and dt 0.3, the first pass runs to 1.0
            // and leaves 0.2; after the wrap the second pass runs from 0 to 0.2 and ends the step.
            // If 64 passes are used up, the time left over is dropped.
            const float to = std::min(from + remaining, cycle);
            // Fractions carry over between steps: at 10 per second and dt 0.016 each step adds
            // 0.16, and the seventh reaches 1.12, emits one particle and keeps 0.12.
            run_.emitCarry += rateOverTime * std::max(0.0f, to - from);
            int count = 0;
            while (run_.nextBurst < bursts.size() && bursts[run_.nextBurst].time <= to) {
                if (bursts[run_.nextBurst].time >= 0.0f) count += std::max(0, bursts[run_.nextBurst].count);
                ++run_.nextBurst;
            }
            const int fromRate = static_cast<int>(run_.emitCarry);
            run_.emitCarry -= static_cast<float>(fromRate);
            emit(count + fromRate);
            remaining -= to - from;
            from = to;
            if (from < cycle) break;
            // A zero duration cannot loop, as it would wrap without using up any time.
            if (!looping || cycle <= 0.0f) {
                run_.emitting = false;
                break;
            }
            from = 0.0f;
            run_.nextBurst = 0;
            if (remaining <= 0.0f) break;
        }
        run_.cycleTime = from;
    }

    if (!run_.emitting && run_.particles.empty()) finish();
}

void ParticleEffect::emit(int count) {
    // Particles over the limit are dropped, not saved for later, because simulate has already
    // taken them off the carry.
    count = std::min(count, maxParticles - static_cast<int>(run_.particles.size()));
    if (count <= 0) return;
    const GameObject& o = gameObject();
    const Vec3 origin = o.position();
    const Vec3 s = o.lossyScale();
    const float scale = (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
    const Vec2 flat = o.transformDirection(axis).xy();
    // An axis pointing almost straight along z has no usable direction in the plane, so particles
    // fly out all around.
    const bool radial = flat.magnitude() < 0.05f;
    const float base = std::atan2(flat.y, flat.x);
    const float spread = clamp(spreadAngle, 0.0f, 180.0f) * kDeg2Rad;

    for (int i = 0; i < count; ++i) {
        Particle p;
        const float angle = radial ? pick({-kPi, kPi}) : base + pick({-spread, spread});
        const Vec3 dir{std::cos(angle), std::sin(angle), 0.0f};
        // The square root spreads the points evenly over the disc: a quarter of the draws fall
        // inside half the radius, which holds a quarter of the area.
        const float start = radius * scale * std::sqrt(pick({0.0f, 1.0f}));
        const float around = pick({-kPi, kPi});
        const Vec3 offset{std::cos(around) * start, std::sin(around) * start, 0.0f};
        p.position = worldSpace ? origin + offset : offset;
        p.velocity = dir * (pick(startSpeed) * scale);
        // draw divides by the lifetime, so it must stay above zero.
        p.lifetime = std::max(pick(startLifetime), 1e-3f);
        p.size = pick(startSize) * scale;
        p.rotation = pick(startRotation);
        run_.particles.push_back(p);
    }
}

void ParticleEffect::finish() {
    // Cleared before the stop action, so a callback can start the effect again and keep it
    // running.
    run_.playing = false;
    run_.emitting = false;
    switch (stopAction) {
        case StopAction::None:
            break;
        case StopAction::Callback: {
            // Copy first: a callback may add or remove components.
            std::vector<Ref<Component>> targets;
            GameObject& o = gameObject();
            for (int i = 0; i < o.componentCount(); ++i)
                targets.push_back(o.componentAt(i)->ref<Component>());
            for (const Ref<Component>& c : targets) {
                // An earlier callback may have destroyed this component.
                if (Component* p = c.get(); p != nullptr && !p->destroyed()) p->onParticleSystemStopped();
            }
            break;
        }
        case StopAction::Disable:
            gameObject().setActive(false);
            break;
        case StopAction::Destroy:
            world().destroy(object());
            break;
    }
}

std::vector<Vec3> ParticleEffect::particlePositions() const {
    std::vector<Vec3> out;
    out.reserve(run_.particles.size());
    const Vec3 origin = worldSpace ? Vec3{} : gameObject().position();
    for (const Particle& p : run_.particles) out.push_back(origin + p.position);
    return out;
}

void ParticleEffect::draw(RenderContext& ctx) {
    if (run_.particles.empty()) return;
    const SpritePtr& pic = sprite ? sprite : defaultSprite();
    const TextureHandle tex = ctx.textures.get(pic);
    if (!tex) return;
    const Vec2 picSize = pic->size();
    const float aspect = picSize.y > 0.0f ? picSize.x / picSize.y : 1.0f;
    const Vec3 origin = worldSpace ? Vec3{} : gameObject().position();

    std::vector<Vertex> v;
    v.reserve(run_.particles.size() * 6);
    for (const Particle& p : run_.particles) {
        const float t = clamp01(p.age / p.lifetime);
        const Color c = lerpUnclamped(startColor, endColor, t);
        if (c.a <= 0.0f) continue;
        const float size = p.size * lerpUnclamped(1.0f, endSizeScale, t) * ctx.view.pixelsPerUnit;
        if (size <= 0.0f) continue;
        const Vec2 centre = ctx.view.toScreen(origin + p.position);
        // Screen y points down, so a counter-clockwise world turn is clockwise here.
        const float a = -p.rotation * kDeg2Rad;
        // size is the height in pixels and the width follows the picture's aspect; both axes are
        // half extents from the centre.
        const Vec2 ax = Vec2{std::cos(a), std::sin(a)} * (0.5f * size * aspect);
        const Vec2 ay = Vec2{-std::sin(a), std::cos(a)} * (0.5f * size);
        const Vertex tl{centre - ax - ay, {0, 0}, c}, tr{centre + ax - ay, {1, 0}, c};
        const Vertex br{centre + ax + ay, {1, 1}, c}, bl{centre - ax + ay, {0, 1}, c};
        v.insert(v.end(), {tl, tr, br, tl, br, bl});
    }
    if (!v.empty()) ctx.device.drawTriangles(tex, v.data(), static_cast<int>(v.size()));
}

}  // namespace engine
