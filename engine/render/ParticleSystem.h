#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/foundation/Bounds.h"
#include "engine/foundation/Color.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/foundation/RandomStream.h"

namespace sky {

/// Where new particles start and which way they fly.
enum class ParticleShape : int {
    Point = 0,   ///< at the emitter, in every direction
    Sphere = 1,  ///< inside a ball of `radius`, outwards from its centre
    Cone = 2,    ///< from a disc of `radius`, along the emitter's forward within `angle`
    Box = 3,     ///< inside a box of `boxSize`, along the emitter's forward
};
SKY_ENUM_RANGE(ParticleShape, Point, Box)

/// Whether live particles move with the emitter or stay where they were let go.
enum class ParticleSpace : int { Local = 0, World = 1 };
SKY_ENUM_RANGE(ParticleSpace, Local, World)

/// What the emitter does to its object once it has stopped and its last particle has died.
enum class ParticleStopAction : int { None = 0, Disable = 1, Destroy = 2 };
SKY_ENUM_RANGE(ParticleStopAction, None, Destroy)

/// How particles mix with what lies behind them.
enum class ParticleBlend : int {
    Additive = 0,  ///< light added (fire, sparks, glows)
    Alpha = 1,     ///< laid over by their alpha (smoke, dust)
};
SKY_ENUM_RANGE(ParticleBlend, Additive, Alpha)

/// A burst: `count` particles at `time` seconds into every cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    /// Checks the values read from a file.
    void Validate(LoadContext& ctx) const;
};

/// A colour at a share of a particle's life (0 born, 1 dead).
struct ParticleColorKey {
    float time = 0;
    Color color = Color::White();
};

/// One drawn particle, as the GPU reads it per instance: world position and size, colour.
struct ParticleInstance {
    glm::vec4 positionSize{0};
    glm::vec4 color{1};
};

/// An emitter of camera-facing particles. Plays for `duration` seconds (again and again when
/// `looping`) after `startDelay`, letting out `emissionRate` particles a second plus its bursts,
/// never more than `maxParticles` alive at once; each starts with a lifetime, speed, size and
/// colour drawn between its two configured values, then falls with `gravity`, slows by `drag`,
/// and changes size and colour over its life. The particle world simulates every live emitter
/// once a frame, headless too; the window draws them. Random draws come from the emitter's own
/// sequence (`randomSeed`), so the game's random numbers stay as they were.
class ParticleSystem final : public Component {
public:
    /// Most particles one emitter may configure.
    static constexpr int kMaxParticlesLimit = 10000;

    /// Starts (or restarts) playing from the start of the first cycle.
    void Play();
    /// Stops letting out particles; those alive live on.
    void Stop();
    /// Removes every live particle at once.
    void Clear();
    /// Lets out `count` particles now (within `maxParticles`), playing or not.
    void Emit(int count);

    [[nodiscard]] int GetParticleCount() const { return count_; }
    /// True from Play until it has stopped and its last particle has died.
    [[nodiscard]] bool IsPlaying() const { return playing_; }
    /// True while new particles may still come (playing, not stopped, within the duration).
    [[nodiscard]] bool IsEmitting() const { return playing_ && emitting_; }
    /// Seconds since Play, start delay included.
    [[nodiscard]] float GetTime() const { return time_; }

    /// Advances `dt` seconds: emission, motion, deaths. True when it has just finished playing
    /// (stopped and empty), for the particle world to apply the stop action.
    bool Simulate(float dt);
    /// Applies the stop action to the object.
    void ApplyStopAction();
    /// World box around the live particles (sizes included); at the emitter when empty.
    [[nodiscard]] Bounds GetBounds() const;
    /// Appends the live particles as the GPU draws them, in world space.
    void AppendInstances(std::vector<ParticleInstance>& out) const;

    /// Checks the configured values once they are all in.
    void Validate(LoadContext& ctx) override;

    /// Configured: seconds of one cycle.
    float duration = 5;
    bool looping = true;
    /// Configured: seconds after Play before the first cycle.
    float startDelay = 0;
    /// Configured: particles a second.
    float emissionRate = 10;
    std::vector<ParticleBurst> bursts;
    /// Configured: [min, max] ranges each new particle draws from.
    glm::vec2 startLifetime{1, 1};
    glm::vec2 startSpeed{1, 1};
    glm::vec2 startSize{0.5f, 0.5f};
    /// Configured: a new particle's colour lies between these two.
    Color startColor = Color::White();
    Color startColor2 = Color::White();
    /// Configured: acceleration in world units a second squared (world axes).
    glm::vec3 gravity{0};
    /// Configured: how fast particles slow down: speed falls by a factor of e^drag a second.
    float drag = 0;
    ParticleShape shape = ParticleShape::Cone;
    /// Configured: radius of the sphere or the cone's base.
    float radius = 0.1f;
    /// Configured: half the cone's opening, degrees (0 to 89).
    float angle = 25;
    /// Configured: the box's size.
    glm::vec3 boxSize{1};
    ParticleSpace simulationSpace = ParticleSpace::Local;
    /// Configured: size multiplier over the particle's life (0 to 1); none keeps the size.
    AnimationCurve sizeOverLifetime;
    /// Configured: colour multiplier over the particle's life, keys in time order; none keeps
    /// the start colour.
    std::vector<ParticleColorKey> colorOverLifetime;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
    ParticleBlend blendMode = ParticleBlend::Additive;
    /// Configured: seed of the emitter's random sequence; 0 takes the next one of the run.
    uint32_t randomSeed = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleWorld;
    struct Particle {
        glm::vec3 position{0};
        glm::vec3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    /// Sizes the pool to `maxParticles` (the only allocation an emitter makes).
    void Prepare();
    /// Particles that come in the cycle time span [from, to).
    void EmitSpan(float from, float to);
    void Spawn();
    [[nodiscard]] Color ColorAt(float life) const;

    std::vector<Particle> pool_;
    int count_ = 0;
    RandomStream random_;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float cycleTime_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    glm::vec3 boundsMin_{0};
    glm::vec3 boundsMax_{0};
    /// Largest size multiplier of the size curve, for the bounds.
    float sizeScaleMax_ = 1;
    int32_t worldIndex_ = -1;
};

}  // namespace sky
