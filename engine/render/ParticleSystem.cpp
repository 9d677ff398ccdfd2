/*
 * Simulates one emitter's particles in a fixed-size pool whose first count_ entries are alive.
 * Play and Emit prepare the pool and start the system; Simulate then ages and moves the particles,
 * releases new ones through EmitSpan and Spawn, and refreshes the bounds. AppendInstances turns
 * the live particles into world-space instances for drawing. Emitting and playing are separate
 * states: emission can end while the last particles live on, and playing ends once they are gone.
 */
#include "engine/render/ParticleSystem.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleWorld.h"

namespace sky {
namespace {

/// A [min, max] pair read from a file: finite, in order, and at least `low`.
void CheckRange(LoadContext& ctx, const char* field, const glm::vec2& range, float low) {
    // The tests are written as negations because NaN fails every comparison, and so is reported
    // too.
    if (!(range.x >= low) || !(range.y >= range.x))
        ctx.FailAt(field, fmt::format("expected [min, max] with {} <= min <= max (got [{}, {}])", low, range.x, range.y));
}

void CheckAtLeast(LoadContext& ctx, const char* field, float value, float low) {
    if (!(value >= low)) ctx.FailAt(field, fmt::format("must be {} or more (got {})", low, value));
}

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleBurst::Validate(LoadContext& ctx) const {
    CheckAtLeast(ctx, "time", time, 0);
    if (count < 0 || count > ParticleSystem::kMaxParticlesLimit)
        ctx.FailAt("count", fmt::format("must be 0 to {} (got {})", ParticleSystem::kMaxParticlesLimit, count));
}

void ParticleSystem::Validate(LoadContext& ctx) {
    // Simulate walks through cycles of this length; one of length 0 would never use up the frame's
    // time.
    if (!(duration > 0)) ctx.FailAt("duration", fmt::format("must be more than 0 (got {})", duration));
    CheckAtLeast(ctx, "startDelay", startDelay, 0);
    CheckAtLeast(ctx, "emissionRate", emissionRate, 0);
    // The minimum must be above 0, since AppendInstances divides a particle's age by its lifetime.
    if (!(startLifetime.x > 0) || !(startLifetime.y >= startLifetime.x))
        ctx.FailAt("startLifetime", fmt::format("expected [min, max] with 0 < min <= max (got [{}, {}])",
                                                startLifetime.x, startLifetime.y));
    CheckRange(ctx, "startSpeed", startSpeed, -1e6f);
    CheckRange(ctx, "startSize", startSize, 0);
    CheckAtLeast(ctx, "drag", drag, 0);
    CheckAtLeast(ctx, "radius", radius, 0);
    // Spawn takes the tangent of the angle, which grows without limit towards 90 degrees.
    if (!(angle >= 0 && angle <= 89)) ctx.FailAt("angle", fmt::format("must be 0 to 89 degrees (got {})", angle));
    if (!(boxSize.x >= 0 && boxSize.y >= 0 && boxSize.z >= 0)) ctx.FailAt("boxSize", "sides must be 0 or more");
    if (maxParticles < 1 || maxParticles > kMaxParticlesLimit)
        ctx.FailAt("maxParticles", fmt::format("must be 1 to {} (got {})", kMaxParticlesLimit, maxParticles));
    for (const Keyframe& key : sizeOverLifetime.GetKeys())
        if (!(key.time >= 0 && key.time <= 1)) {
            ctx.FailAt("sizeOverLifetime", fmt::format("key times run over a particle's life, 0 to 1 (got {})", key.time));
            break;
        }
    float last = 0;
    for (size_t i = 0; i < colorOverLifetime.size(); ++i) {
        const float t = colorOverLifetime[i].time;
        // Equal times are allowed and make a sudden colour change: red and blue both at 0.5 switch
        // there without a blend.
        if (!(t >= last && t <= 1)) {
            ctx.FailAt("colorOverLifetime",
                       fmt::format("key {}: times run from 0 to 1 in order (got {} after {})", i, t, last));
            break;
        }
        last = t;
    }
}

void ParticleSystem::Awake() {
    Prepare();
}

void ParticleSystem::Prepare() {
    // Held to 1..kMaxParticlesLimit whatever the field says, so the pool is never empty.
    const auto size = static_cast<size_t>(std::clamp(maxParticles, 1, kMaxParticlesLimit));
    if (pool_.size() != size) pool_.resize(size);
    // A smaller pool drops the particles past its new end.
    count_ = std::min(count_, static_cast<int>(size));
    // Curves may swing a little past their keys between them.
    sizeScaleMax_ = 1;
    if (!sizeOverLifetime.Empty()) {
        sizeScaleMax_ = 0;
        for (const Keyframe& key : sizeOverLifetime.GetKeys()) sizeScaleMax_ = std::max(sizeScaleMax_, key.value);
        // With a highest key of 1.6 the bounds allow for a scale of 2.
        sizeScaleMax_ *= 1.25f;
    }
    if (!seeded_) {
        ParticleWorld* world = ParticleWorld::TryGet();
        // A seed set on the emitter makes its effect repeatable; otherwise the world deals out the
        // next one, or 1 is used without a world. Seeding happens once, so playing again continues
        // the random sequence and does not repeat it.
        random_.Seed(randomSeed != 0 ? randomSeed : world ? world->NextSeed() : 1);
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    if (ParticleWorld* world = ParticleWorld::TryGet()) world->Add(*this);
    // A pooled effect switched on again plays again from the start.
    if (playOnAwake) {
        // Play leaves living particles alone, so those from the last use are removed first.
        Clear();
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (ParticleWorld* world = ParticleWorld::TryGet()) world->Remove(*this);
}

// Restarts the clock, the delay and the emission even when already playing; living particles carry
// on.
void ParticleSystem::Play() {
    Prepare();
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    cycleTime_ = 0;
    delayLeft_ = startDelay;
    emitCarry_ = 0;
    // Bursts at time 0 of the first cycle come at once, not a frame late.
    if (delayLeft_ <= 0) EmitSpan(-1, 0);
}

void ParticleSystem::Stop() {
    // Living particles finish their lives, and playing_ stays set until Simulate finds none left.
    emitting_ = false;
}

void ParticleSystem::Clear() {
    // Only the live count matters, so the pool's old contents can stay. Emission is not stopped.
    count_ = 0;
}

void ParticleSystem::Emit(int count) {
    Prepare();
    // Stops quietly when the pool is full. The start delay and the emission rate play no part
    // here.
    for (int i = 0; i < count && count_ < static_cast<int>(pool_.size()); ++i)
        Spawn();
    if (count_ > 0 && !playing_) {
        // Particles let out by hand finish like a played emitter's.
        playing_ = true;
        emitting_ = false;
    }
}

void ParticleSystem::EmitSpan(float from, float to) {
    // Bursts whose time lies in (from, to]; a burst at 0 comes with Play (from = -1).
    for (const ParticleBurst& burst : bursts)
        if (burst.time > from && burst.time <= to && burst.time < duration)
            for (int i = 0; i < burst.count && count_ < static_cast<int>(pool_.size()); ++i)
                Spawn();
    // A negative `from` marks a call for the bursts at time 0 alone: no time passes, so the rate
    // adds nothing.
    if (to <= from || emissionRate <= 0 || from < 0) return;
    // Fractions carry over between frames. At 50 a second and 0.016 s frames each adds 0.8: the
    // first releases none, the second reaches 1.6, releases one and keeps 0.6.
    emitCarry_ += (to - from) * emissionRate;
    // A particle due at the end of a frame is not put off by rounding in the frame times.
    const float due = std::floor(emitCarry_ + 1e-4f);
    if (due < 1) return;
    // May dip just below 0 when the rounding allowance let a particle out early; the next frame
    // evens it out.
    emitCarry_ -= due;
    // Those that find the pool full are dropped, however high the rate.
    const int room = static_cast<int>(pool_.size()) - count_;
    // Compared as floats first, because converting a float too large for an int is undefined.
    const int spawn = due < static_cast<float>(room) ? static_cast<int>(due) : room;
    for (int i = 0; i < spawn; ++i) Spawn();
}

// Callers must make sure there is room: the slot at count_ is taken without a check. The start is
// worked out in the emitter's own space, where +Z is forward.
void ParticleSystem::Spawn() {
    glm::vec3 position(0), direction(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point:
            // A random point in the ball serves as a direction; its length is evened out below.
            direction = random_.InsideUnitSphere();
            break;
        case ParticleShape::Sphere:
            position = random_.InsideUnitSphere() * radius;
            // Flies outwards, away from the centre through the place where it starts.
            direction = position;
            break;
        case ParticleShape::Cone: {
            const glm::vec3 disc = random_.InsideUnitCircle();
            position = disc * radius;
            // The sideways part for one unit forward: 45 degrees gives up to 1, and 0 degrees
            // sends all straight ahead. It is drawn apart from the starting place, so paths may
            // cross.
            const glm::vec3 spread = random_.InsideUnitCircle() * std::tan(glm::radians(angle));
            direction = {spread.x, spread.y, 1};
            break;
        }
        case ParticleShape::Box:
            // Offsets of -0.5 to 0.5 times the sides centre the box on the emitter. The direction
            // stays +Z.
            position = glm::vec3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f)) *
                       boxSize;
            break;
    }
    // A vector this short cannot be normalized reliably, so the particle goes forward.
    if (glm::dot(direction, direction) < 1e-8f) direction = {0, 0, 1};
    direction = glm::normalize(direction);

    Particle& p = pool_[static_cast<size_t>(count_++)];
    const float speed = random_.Range(startSpeed.x, startSpeed.y);
    // World particles are placed once, at birth, and stay behind when the emitter moves. Local
    // ones keep local coordinates and follow it, as AppendInstances applies the transform anew.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& self = GetTransform();
        p.position = self.TransformPoint(position);
        p.velocity = self.TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    p.age = 0;
    p.lifetime = random_.Range(startLifetime.x, startLifetime.y);
    p.size = random_.Range(startSize.x, startSize.y);
    p.color = Lerp(startColor, startColor2, random_.Value());
}

// Returns true only in the step that ends the effect, when emission is over and the last particle
// has died. playing_ is cleared with it, so the next call returns false.
bool ParticleSystem::Simulate(float dt) {
    if (!playing_) return false;
    time_ += dt;
    // Motion and deaths; dead particles swap with the last live one.
    glm::vec3 accel = gravity;
    // Gravity is given in world axes; turned into the emitter's, it still pulls the same way when
    // the emitter is rotated.
    if (simulationSpace == ParticleSpace::Local) accel = GetTransform().InverseTransformDirection(gravity);
    // Exponential decay slows equally however time is cut up: a drag of 2 over 0.5 s keeps about
    // 0.37 of the speed, in one step or in ten.
    const float keep = drag > 0 ? std::exp(-drag * dt) : 1.f;
    // An inside-out box, so the first particle replaces both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    float biggest = 0;
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` stays put, so the particle moved here is handled next and ages once in this
            // step. The order in the pool is not kept.
            p = pool_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity = (p.velocity + accel * dt) * keep;
        p.position += p.velocity * dt;
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        biggest = std::max(biggest, p.size);
        ++i;
    }
    // New particles come after the deaths, into the room those made; their life starts now.
    const int born = count_;
    if (dt > 0 && emitting_) {
        float left = dt;
        if (delayLeft_ > 0) {
            // Only the time after the delay counts for emission: with 0.010 s of delay left in a
            // 0.016 s frame, 0.006 s remains.
            const float wait = std::min(delayLeft_, left);
            delayLeft_ -= wait;
            left -= wait;
            // The first cycle's bursts at its time 0 come as the delay ends.
            if (delayLeft_ <= 0) EmitSpan(-1, 0);
        }
        // Walk the cycles this frame spans (usually one, two at a cycle's end).
        for (int guard = 0; guard < 64 && left > 0 && delayLeft_ <= 0; ++guard) {
            // With a duration of 1, a cycle at 0.99 and 0.03 s left, the first turn takes 0.01,
            // the cycle starts over and the second takes 0.02. After 64 turns the rest of the
            // frame's time is dropped, which bounds the work for very short cycles.
            const float step = std::min(left, duration - cycleTime_);
            EmitSpan(cycleTime_, cycleTime_ + step);
            cycleTime_ += step;
            left -= step;
            // Summed steps can end a hair short of the duration; that counts as the end, or a tiny
            // extra step would follow.
            if (cycleTime_ < duration * (1 - 1e-6f)) continue;
            if (!looping) {
                emitting_ = false;
                break;
            }
            cycleTime_ = 0;
            // EmitSpan leaves out the start of its span, so the new cycle's bursts at 0 need this
            // call of their own.
            EmitSpan(-1, 0);
        }
    }
    // Newborn particles have not moved yet but belong in the box, or a fresh burst could be
    // culled.
    for (int i = born; i < count_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        biggest = std::max(biggest, p.size);
    }
    // Half the biggest size is added on each side: a size of 0.4 with a scale limit of 1.25 gives
    // 0.25. Without particles the corners stay inside out, so GetBounds checks the count first.
    boundsMin_ = lo - glm::vec3(biggest * 0.5f * sizeScaleMax_);
    boundsMax_ = hi + glm::vec3(biggest * 0.5f * sizeScaleMax_);

    if (emitting_ || count_ > 0) return false;
    playing_ = false;
    return true;
}

void ParticleSystem::ApplyStopAction() {
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            // Both actions take the whole game object, with its other components.
            GetGameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Destroy(&GetGameObject());
            break;
    }
}

Bounds ParticleSystem::GetBounds() const {
    if (count_ == 0) return {GetTransform().GetPosition(), glm::vec3(0)};
    const Bounds local = Bounds::FromMinMax(boundsMin_, boundsMax_);
    // The box is in the simulation's space, so only a local one goes through the transform.
    return simulationSpace == ParticleSpace::World ? local : local.Transformed(GetTransform().GetLocalToWorldMatrix());
}

// Finds the first key at or after `life` and blends from the key before it. With keys at 0.2 and
// 0.6, a life of 0.3 is a quarter of the way. Before the first key and after the last, the end
// colours hold.
Color ParticleSystem::ColorAt(float life) const {
    if (colorOverLifetime.empty()) return Color::White();
    if (life <= colorOverLifetime.front().time) return colorOverLifetime.front().color;
    for (size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const ParticleColorKey& b = colorOverLifetime[i];
        if (life > b.time) continue;
        const ParticleColorKey& a = colorOverLifetime[i - 1];
        const float span = b.time - a.time;
        return span > 0 ? Lerp(a.color, b.color, (life - a.time) / span) : b.color;
    }
    return colorOverLifetime.back().color;
}

void ParticleSystem::AppendInstances(std::vector<ParticleInstance>& out) const {
    const bool local = simulationSpace == ParticleSpace::Local;
    const glm::mat4& toWorld = GetTransform().GetLocalToWorldMatrix();
    for (int i = 0; i < count_; ++i) {
        const Particle& p = pool_[static_cast<size_t>(i)];
        // Below 1, because Simulate removes a particle as soon as its age reaches its lifetime.
        const float life = p.age / p.lifetime;
        const float size = p.size * (sizeOverLifetime.Empty() ? 1.f : sizeOverLifetime.Evaluate(life));
        const Color tint = ColorAt(life);
        // Only the place goes through the matrix; the size is not scaled with the object.
        const glm::vec3 at = local ? glm::vec3(toWorld * glm::vec4(p.position, 1)) : p.position;
        // A curve can dip below 0 between its keys, and a negative size would turn the quad over.
        out.push_back({glm::vec4(at, std::max(size, 0.f)),
                       glm::vec4(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a)});
    }
}

SKY_RECORD(ParticleBurst) {
    type.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

SKY_RECORD(ParticleColorKey) {
    type.Field("time", &ParticleColorKey::time).Field("color", &ParticleColorKey::color);
}

// Playback state is registered read-only; scripts and tools change it through the four operations
// at the end.
SKY_REGISTER(ParticleSystem, sky::Component) {
    type.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("blendMode", &ParticleSystem::blendMode)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .ReadOnly("particleCount", &ParticleSystem::GetParticleCount)
        .ReadOnly("isPlaying", &ParticleSystem::IsPlaying)
        .ReadOnly("isEmitting", &ParticleSystem::IsEmitting)
        .ReadOnly("time", &ParticleSystem::GetTime)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Emit", &ParticleSystem::Emit);
}

}  // namespace sky
