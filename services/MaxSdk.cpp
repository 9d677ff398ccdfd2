/*
 * Simulates loading and showing ads on a clock that moves only in AfterUpdate. Public calls log
 * themselves, and loads, shows and closes queue their answers with Post; AfterUpdate plays the
 * full-screen ad, counts impressions of visible views and then runs the answers that are due.
 * units_ remembers what is loaded per format and unit, while showing_ holds the single full-screen
 * ad. Rewards alone take another path: they run on thread_, fed through work_ under mutex_, and
 * ProcessInput waits for them. Loads succeed only after SetSdkKey and InitializeSdk, in that
 * order, and the delay that follows.
 */
#include "services/MaxSdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/foundation/Log.h"
#include "services/AdCallLog.h"
#include "services/AdSdkSimulation.h"
#include "services/AdView.h"

namespace sky::services {
namespace {

// Nothing reads this constant; its initialiser runs at program start and adds the module to the
// catalogue.
const bool kRegistered = ModuleCatalog::Add<MaxSdk>(ModuleOrder::kMaxSdk);
constexpr const char* kSdk = "MAX";
// Seconds of real time the SDK takes to initialise.
constexpr double kInitSeconds = 0.2;
constexpr int kNotInitialized = -5603;

// Gives the anchor as a fraction of the screen with y pointing up: {0, 0} is the bottom left
// corner and {1, 1} the top right.
glm::vec2 AnchorOf(MaxBannerPosition p) {
    switch (p) {
        case MaxBannerPosition::TopLeft: return {0, 1};
        case MaxBannerPosition::TopCenter: return {0.5f, 1};
        case MaxBannerPosition::TopRight: return {1, 1};
        case MaxBannerPosition::Centered: return {0.5f, 0.5f};
        case MaxBannerPosition::CenterLeft: return {0, 0.5f};
        case MaxBannerPosition::CenterRight: return {1, 0.5f};
        case MaxBannerPosition::BottomLeft: return {0, 0};
        case MaxBannerPosition::BottomCenter: return {0.5f, 0};
        case MaxBannerPosition::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

const char* PositionName(MaxBannerPosition p) {
    // Indexed by the enum's value, so the names must keep the order of MaxBannerPosition. A
    // position added there without a name here would read past the end.
    constexpr const char* kNames[] = {"TopLeft",    "TopCenter",   "TopRight",   "Centered",   "CenterLeft",
                                      "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
    return kNames[static_cast<int>(p)];
}

}  // namespace

// State of one ad unit in one format. For full-screen formats ready means loaded and not yet spent
// by a show. For banners and MRECs it stays true after the first filled load, so a later failed
// load leaves the earlier ad in place.
struct MaxSdk::Unit {
    bool ready = false;
    bool created = false;  // banner and MREC views
    bool visible = false;
    double sinceImpression = 0;
    std::unique_ptr<AdView> view;
};

// The full-screen ad now on the screen. It carries its own copy of the info taken at the show, so
// the displayed, reward and hidden notifications agree on placement and revenue.
struct MaxSdk::Showing {
    Kind kind;
    std::string unit;
    MaxAdInfo info;
    double elapsed = 0;
    int labelSeconds = -1;  // the count-down the label shows; it is remade only when that changes
    bool ended = false;
    std::unique_ptr<AdView> view;
};

MaxSdk::MaxSdk(const ModuleConfig& config)
    : defaults_(std::make_unique<AdSdkSimulation>()), person_(config.wallClock) {
    AdCallLog::Clear();
    // Started last, when the mutex, conditions and queue it uses already exist.
    thread_ = std::thread([this] { SdkThread(); });
}

MaxSdk::~MaxSdk() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The thread has to be joined before its std::thread member is destroyed, or the program would
    // terminate.
    wake_.notify_all();
    thread_.join();
}

// Runs queued jobs one at a time. The lock is released around each job so that the frame loop can
// queue more meanwhile.
void MaxSdk::SdkThread() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        // Reached with an empty queue only when stopping, so jobs queued before the destructor
        // still run.
        if (work_.empty()) return;
        std::function<void()> fn = std::move(work_.front());
        work_.pop_front();
        lock.unlock();
        fn();
        lock.lock();
        // Counted down after the job has returned. An empty work_ would not be enough for
        // ProcessInput, since the last job leaves the queue before it runs.
        --inFlight_;
        done_.notify_all();
    }
}

void MaxSdk::DeliverFromSdkThread(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(fn));
        ++inFlight_;
    }
    wake_.notify_one();
}

void MaxSdk::ProcessInput() {
    // A notification sent from the SDK's thread has landed before the frame's Update reads it, so
    // a run plays the same every time.
    std::unique_lock lock(mutex_);
    // Returns at once when no reward is under way. A reward handler that waited for the frame loop
    // would hang here, as the frame loop is waiting for it.
    done_.wait(lock, [this] { return inFlight_ == 0; });
}

// Returns a reference to a member, so posted lambdas may hold it for as long as the module lives.
MaxAdCallbacks& MaxSdk::CallbacksFor(Kind kind) {
    switch (kind) {
        case Kind::Banner: return Banner;
        case Kind::MRec: return MRec;
        case Kind::Interstitial: return Interstitial;
        case Kind::Rewarded: return Rewarded;
        case Kind::RewardedInterstitial: return RewardedInterstitial;
    }
    return Interstitial;
}

AdUnitBehaviour& MaxSdk::BehaviourFor(Kind kind, const std::string& unit) {
    AdSdkSimulation& sim = settings_.Get(*defaults_);
    switch (kind) {
        case Kind::Banner: return sim.For(sim.banner, unit);
        case Kind::MRec: return sim.For(sim.mrec, unit);
        case Kind::Interstitial: return sim.For(sim.interstitial, unit);
        case Kind::Rewarded: return sim.For(sim.rewarded, unit);
        case Kind::RewardedInterstitial: return sim.For(sim.rewardedInterstitial, unit);
    }
    return sim.For(sim.interstitial, unit);
}

MaxAdInfo MaxSdk::InfoFor(Kind kind, const std::string& unit, const std::string& placement) {
    const AdUnitBehaviour& b = BehaviourFor(kind, unit);
    return MaxAdInfo{unit, b.network, placement, b.revenue};
}

// Finds the unit or makes an empty one. Entries are never removed and each Unit has its own
// allocation, so a reference stays good while handlers add more units. Code that only asks about a
// unit uses find instead, to avoid creating it.
MaxSdk::Unit& MaxSdk::UnitFor(Kind kind, const std::string& id) {
    auto& slot = units_[{kind, id}];
    if (!slot) slot = std::make_unique<Unit>();
    return *slot;
}

// Only queues. With a delay of 0 the job runs in the next pass over pending_, which is still in
// this frame when called before or during AfterUpdate.
void MaxSdk::Post(double delay, std::function<void()> fn) { pending_.push_back({now_ + delay, std::move(fn)}); }

void MaxSdk::SetSdkKey(const std::string& key) {
    AdCallLog::Record(kSdk, "SetSdkKey", key);
    key_ = key;
}

void MaxSdk::InitializeSdk() {
    AdCallLog::Record(kSdk, "InitializeSdk");
    // A repeated call does nothing. After the missing-key warning below neither flag is set, so
    // the game can set a key and call again.
    if (initializing_ || initialized_) return;
    if (key_.empty()) {
        Log::Warning("MAX SDK: no SDK key is set; the SDK stays uninitialised and no ad loads");
        return;
    }
    initializing_ = true;
    Post(kInitSeconds, [this] {
        // Set before the event, so a load requested by one of its handlers waits for its own
        // latency only.
        initialized_ = true;
        OnSdkInitializedEvent.Raise();
    });
}

void MaxSdk::RequestLoad(Kind kind, const std::string& unit) {
    // Every request ends in one loaded or load-failed notification, after the unit's latency
    // (counted from the end of initialisation for loads asked for before it).
    const double wait = initialized_ ? 0 : initializing_ ? std::max(0.0, kInitSeconds) : 0;
    // During initialisation the whole kInitSeconds is added, which puts the answer after the SDK
    // is ready. With initialisation started at 1.0 and a load with latency 0.5 requested at 1.1,
    // the SDK is ready at 1.2 and the load answers at 1.8.
    Post(wait + BehaviourFor(kind, unit).latency, [this, kind, unit] { AnswerLoad(kind, unit); });
}

void MaxSdk::AnswerLoad(Kind kind, const std::string& unit) {
    MaxAdCallbacks& events = CallbacksFor(kind);
    // Judged when the answer is due, not when the load was asked for. A load with latency 1
    // requested just before InitializeSdk can still fill, because initialisation ends after 0.2.
    if (!initialized_) {
        events.OnAdLoadFailedEvent.Raise(unit, {kNotInitialized, "The SDK is not initialised"});
        return;
    }
    if (unit.empty()) {
        events.OnAdLoadFailedEvent.Raise(unit, {-1, "No ad unit id"});
        return;
    }
    // random_ starts from a fixed seed, so the same sequence of loads meets the same random
    // numbers in every run.
    const LoadAnswer answer = NextLoadAnswer(BehaviourFor(kind, unit), random_);
    if (!answer.filled) {
        events.OnAdLoadFailedEvent.Raise(unit, {answer.errorCode, answer.errorMessage});
        return;
    }
    Unit& u = UnitFor(kind, unit);
    // A flag, not a count: two filled loads in a row give two loaded notifications but only one ad
    // to show.
    u.ready = true;
    u.sinceImpression = 0;
    events.OnAdLoadedEvent.Raise(unit, InfoFor(kind, unit, {}));
    // A view already on the screen gets its ad and impression here; for one still hidden,
    // SetViewVisible does this when it comes up.
    if ((kind == Kind::Banner || kind == Kind::MRec) && u.visible) {
        u.view->SetLabel(kind == Kind::Banner ? "Ad - banner" : "Ad - MREC");
        events.OnAdRevenuePaidEvent.Raise(unit, InfoFor(kind, unit, {}));
    }
}

void MaxSdk::CreateView(Kind kind, const std::string& unit, MaxBannerPosition position) {
    Unit& u = UnitFor(kind, unit);
    // The view is made once per unit, so the position counts only at the first creation. Creating
    // again hides the view and requests a new load.
    if (!u.view)
        u.view = std::make_unique<AdView>(kind == Kind::Banner ? "MaxBanner" : "MaxMRec",
                                          kind == Kind::Banner ? AdView::Shape::Banner : AdView::Shape::MRec,
                                          AnchorOf(position), glm::vec2(0, 0));
    u.view->SetLabel("Ad loading");
    u.created = true;
    u.visible = false;
    u.view->SetVisible(false);
    RequestLoad(kind, unit);
}

void MaxSdk::SetViewVisible(Kind kind, const std::string& unit, bool visible) {
    auto it = units_.find({kind, unit});
    // A view never created (an empty unit id, a switched-off format) has nothing to show.
    if (it == units_.end() || !it->second->created) return;
    Unit& u = *it->second;
    // Only the change from hidden to visible with an ad loaded counts. A second show in a row pays
    // nothing, while hiding and showing again pays once more.
    const bool impression = visible && !u.visible && u.ready;
    u.visible = visible;
    u.view->SetVisible(visible);
    // A view loaded while hidden shows its ad when it comes up.
    if (visible && u.ready) u.view->SetLabel(kind == Kind::Banner ? "Ad - banner" : "Ad - MREC");
    if (impression) {
        u.sinceImpression = 0;
        CallbacksFor(kind).OnAdRevenuePaidEvent.Raise(unit, InfoFor(kind, unit, {}));
    }
}

void MaxSdk::CreateBanner(const std::string& unit, MaxBannerPosition position) {
    AdCallLog::Record(kSdk, "CreateBanner", unit, PositionName(position));
    CreateView(Kind::Banner, unit, position);
}

void MaxSdk::SetBannerWidth(const std::string& unit, float width) {
    AdCallLog::Record(kSdk, "SetBannerWidth", unit, fmt::format("{}", width));
}

void MaxSdk::SetBannerBackgroundColor(const std::string& unit, Color color) {
    AdCallLog::Record(kSdk, "SetBannerBackgroundColor", unit,
                      fmt::format("{}, {}, {}, {}", color.r, color.g, color.b, color.a));
}

void MaxSdk::LoadBanner(const std::string& unit) {
    AdCallLog::Record(kSdk, "LoadBanner", unit);
    // Banner units enter the map through CreateView, so this check keeps a load from making a unit
    // that has no view.
    if (units_.contains({Kind::Banner, unit})) RequestLoad(Kind::Banner, unit);
}

void MaxSdk::ShowBanner(const std::string& unit) {
    AdCallLog::Record(kSdk, "ShowBanner", unit);
    SetViewVisible(Kind::Banner, unit, true);
}

void MaxSdk::HideBanner(const std::string& unit) {
    AdCallLog::Record(kSdk, "HideBanner", unit);
    SetViewVisible(Kind::Banner, unit, false);
}

void MaxSdk::CreateMRec(const std::string& unit, MaxBannerPosition position) {
    AdCallLog::Record(kSdk, "CreateMRec", unit, PositionName(position));
    CreateView(Kind::MRec, unit, position);
}

void MaxSdk::ShowMRec(const std::string& unit) {
    AdCallLog::Record(kSdk, "ShowMRec", unit);
    SetViewVisible(Kind::MRec, unit, true);
}

void MaxSdk::HideMRec(const std::string& unit) {
    AdCallLog::Record(kSdk, "HideMRec", unit);
    SetViewVisible(Kind::MRec, unit, false);
}

bool MaxSdk::IsReady(Kind kind, const std::string& unit) {
    auto it = units_.find({kind, unit});
    // A unit never loaded is simply not ready; asking leaves no entry behind.
    return it != units_.end() && it->second->ready;
}

void MaxSdk::LoadInterstitial(const std::string& unit) {
    AdCallLog::Record(kSdk, "LoadInterstitial", unit);
    RequestLoad(Kind::Interstitial, unit);
}

bool MaxSdk::IsInterstitialReady(const std::string& unit) {
    AdCallLog::Record(kSdk, "IsInterstitialReady", unit);
    return IsReady(Kind::Interstitial, unit);
}

// The custom data goes into the call log only; the placement travels on in the ad's info.
void MaxSdk::ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData) {
    AdCallLog::Record(kSdk, "ShowInterstitial", unit, fmt::format("\"{}\", \"{}\"", placement, customData));
    Show(Kind::Interstitial, unit, placement);
}

void MaxSdk::LoadRewardedAd(const std::string& unit) {
    AdCallLog::Record(kSdk, "LoadRewardedAd", unit);
    RequestLoad(Kind::Rewarded, unit);
}

bool MaxSdk::IsRewardedAdReady(const std::string& unit) {
    AdCallLog::Record(kSdk, "IsRewardedAdReady", unit);
    return IsReady(Kind::Rewarded, unit);
}

void MaxSdk::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) {
    AdCallLog::Record(kSdk, "ShowRewardedAd", unit, fmt::format("\"{}\", \"{}\"", placement, customData));
    Show(Kind::Rewarded, unit, placement);
}

void MaxSdk::LoadRewardedInterstitialAd(const std::string& unit) {
    AdCallLog::Record(kSdk, "LoadRewardedInterstitialAd", unit);
    RequestLoad(Kind::RewardedInterstitial, unit);
}

bool MaxSdk::IsRewardedInterstitialAdReady(const std::string& unit) {
    AdCallLog::Record(kSdk, "IsRewardedInterstitialAdReady", unit);
    return IsReady(Kind::RewardedInterstitial, unit);
}

void MaxSdk::ShowRewardedInterstitialAd(const std::string& unit, const std::string& placement,
                                        const std::string& customData) {
    AdCallLog::Record(kSdk, "ShowRewardedInterstitialAd", unit, fmt::format("\"{}\", \"{}\"", placement, customData));
    Show(Kind::RewardedInterstitial, unit, placement);
}

// Shared by the three full-screen formats. The call either puts the ad up at once or refuses it,
// and in both cases the outcome reaches the handlers later through Post.
void MaxSdk::Show(Kind kind, const std::string& unit, const std::string& placement) {
    MaxAdCallbacks& events = CallbacksFor(kind);
    const MaxAdInfo info = InfoFor(kind, unit, placement);
    const bool ready = IsReady(kind, unit);
    const AdUnitBehaviour& b = BehaviourFor(kind, unit);
    if (!ready || showing_ || b.displayFails) {
        // An ad already on the screen is reported first, whatever the state of the requested unit.
        const MaxErrorInfo error = showing_ ? MaxErrorInfo{kAlreadyShowing, "Another ad is showing"}
                                   : ready  ? MaxErrorInfo{-1, "The ad failed to display"}
                                            : MaxErrorInfo{kNotReady, "No ad is ready"};
        // A refusal also spends a loaded ad. If A is on the screen and B is ready, showing B gives
        // kAlreadyShowing and B must be loaded again.
        if (ready) UnitFor(kind, unit).ready = false;
        Post(0, [&events, unit, error, info] { events.OnAdDisplayFailedEvent.Raise(unit, error, info); });
        return;
    }
    UnitFor(kind, unit).ready = false;
    showing_ = std::make_unique<Showing>(Showing{kind, unit, info});
    showing_->view = std::make_unique<AdView>("MaxFullScreenAd", AdView::Shape::FullScreen, glm::vec2(0, 0),
                                              glm::vec2(0, 0));
    showing_->view->SetVisible(true);
    // Rewarded formats can be left from the start, without the reward. An interstitial gets its
    // button in AfterUpdate once closeAfter has passed.
    if (kind != Kind::Interstitial) showing_->view->SetCloseButton("Skip", [this] { CloseFullScreenAd(); });
    Post(0, [&events, unit, info] {
        events.OnAdDisplayedEvent.Raise(unit, info);
        events.OnAdRevenuePaidEvent.Raise(unit, info);
    });
}

void MaxSdk::CloseFullScreenAd() {
    if (!showing_) return;
    EndShow();
}

// Needs showing_ to be set. Unit and info are copied out first because the reset destroys them,
// and the slot is free by the time the hidden handlers run, so they can show the next ad.
void MaxSdk::EndShow() {
    MaxAdCallbacks& events = CallbacksFor(showing_->kind);
    const std::string unit = showing_->unit;
    const MaxAdInfo info = showing_->info;
    showing_.reset();
    Post(0, [&events, unit, info] { events.OnAdHiddenEvent.Raise(unit, info); });
}

// Ignores the passed time step and uses unscaled time, so ads and latencies keep running when the
// game is slowed or paused. Notifications run last, which lets those posted by the steps above go
// out in the same frame.
void MaxSdk::AfterUpdate(float) {
    const double dt = Time::UnscaledDeltaTime();
    now_ += dt;
    if (showing_) {
        Input::RequestFreePointer();  // the person at the window reaches the close button
        Showing& s = *showing_;
        s.elapsed += dt;
        const AdUnitBehaviour& b = BehaviourFor(s.kind, s.unit);
        const char* name = s.kind == Kind::Interstitial ? "Interstitial"
                           : s.kind == Kind::Rewarded   ? "Rewarded video"
                                                        : "Rewarded interstitial";
        // Rounded up: with showSeconds 5 and 3.2 s elapsed the label shows 2, and 0 is reached
        // only at the end. labelSeconds starts at -1, which no count equals, so the first frame
        // sets the label.
        const int left = static_cast<int>(std::ceil(std::max(0.0, b.showSeconds - s.elapsed)));
        if (left != s.labelSeconds) {
            s.labelSeconds = left;
            s.view->SetLabel(left > 0 ? fmt::format("{}\n{}", name, left) : std::string(name));
        }
        if (s.kind == Kind::Interstitial && s.elapsed >= b.closeAfter && !s.ended)
            s.view->SetCloseButton("Close", [this] { CloseFullScreenAd(); });
        if (!s.ended && s.elapsed >= b.showSeconds) {
            // Set once, so the reward goes out a single time however long the ad then stays open.
            s.ended = true;
            s.view->SetCloseButton("Close", [this] { CloseFullScreenAd(); });
            if (s.kind != Kind::Interstitial) {
                // The handlers are taken now, on the frame loop: the thread never touches the lists.
                DeliverFromSdkThread([handlers = CallbacksFor(s.kind).OnAdReceivedRewardEvent.Snapshot(),
                                      unit = s.unit, info = s.info] {
                    for (const auto& handler : handlers) handler(unit, info);
                });
            }
            // With nobody at the window the ad closes itself; otherwise it waits for the button. s
            // is dangling after this call.
            if (!person_) EndShow();
        }
    }
    for (auto& [key, unit] : units_) {
        // Only banners and MRECs pass, as full-screen units never become visible in this sense.
        if (!unit->visible || !unit->ready) continue;
        unit->sinceImpression += dt;
        if (unit->sinceImpression >= settings_.Get(*defaults_).refreshSeconds) {
            // Restarts from zero, not from the overshoot: with a refresh of 30 s, an impression at
            // 30.02 s puts the next one at least 30 s later.
            unit->sinceImpression = 0;
            CallbacksFor(key.first).OnAdRevenuePaidEvent.Raise(key.second, InfoFor(key.first, key.second, {}));
        }
    }
    // Notifications due now, in the order they were posted; a handler may post more.
    while (true) {
        auto it = std::find_if(pending_.begin(), pending_.end(), [this](const Pending& p) { return p.due <= now_; });
        if (it == pending_.end()) break;
        // Moved out and erased before the call, since a handler that posts may reallocate
        // pending_. The search then starts over. A job that kept posting itself with no delay
        // would never let the loop end.
        std::function<void()> fn = std::move(it->fn);
        pending_.erase(it);
        fn();
    }
}

}  // namespace sky::services
