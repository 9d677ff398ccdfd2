#pragma once

namespace sky {

/// Every runtime module, in the one order in which the runtime creates them and runs their
/// frame hooks (and destroys them, in reverse). Kits' modules take their named places here too,
/// so no order depends on which component happens to touch which module first.
enum class ModuleOrder : int {
    kStore,           ///< the persistent store: read by nearly everything at load
    kAssets,          ///< data assets and templates
    kScenes,          ///< build order, loading; its end of frame swaps in a pending scene
    kInput,           ///< keys, pointer and touches: latched before anything reads them
    kTouch,           ///< on-screen touch controls: read the fingers the input module latched
    kPhysics,         ///< the fixed step and its contacts
    kNavigation,      ///< navmesh bake at scene load; crowd agents after Update
    kAnimation,       ///< animators after the routines
    kAudio,           ///< sources follow their objects after the agents moved them
    kTween,           ///< tweens after the agents, so a tween has the last word on a transform
    kVirtualCameras,  ///< virtual camera registry
    kWaypoints,       ///< on-screen waypoint registry
    kAnalyticsLog,    ///< the analytics services' shared event file
    kFirebase,        ///< analytics and crash reporting service
    kByteBrew,        ///< analytics service for custom and ad-revenue events
    kMaxSdk,          ///< ad mediation network
    kMobileAds,       ///< ad network
    kRenderWorld,     ///< renderers, lights and cameras known to drawing and visibility queries
    kParticles,       ///< particle emitters, simulated after Update
    kRender,          ///< drawing: only in window mode, added by the window
};

}  // namespace sky
