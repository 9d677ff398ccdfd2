/*
 * Hands out banner views and full-screen ads and drives them on real time. Loads and
 * initialisation only queue a job with Post; AfterUpdate ticks the ad in showing_, then the
 * tracked banner views, and last runs the jobs that are due, where the callers' handlers are
 * invoked. Banner views belong to the caller and are watched through weak pointers, while a
 * full-screen ad on the screen is also owned here until it closes. FullScreenAd uses Post and
 * SetShowing to report its own progress.
 */
#include "services/MobileAdsSdk.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "services/AdCallLog.h"
#include "services/AdSdkSimulation.h"
#include "services/BannerView.h"
#include "services/FullScreenAd.h"

namespace sky::services {
namespace {

const bool kRegistered = ModuleCatalog::Add<MobileAdsSdk>(ModuleOrder::kMobileAds);
constexpr const char* kSdk = "MobileAds";
constexpr double kInitSeconds = 0.3;
// Points per layout unit are the view's business (AdView); positions here are in points, y down.
constexpr float kUnitsPerPoint = 2;

// The anchor is a fraction of the screen with y pointing up, so the top is 1 and the bottom 0.
glm::vec2 AnchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1};
        case AdPosition::Bottom: return {0.5f, 0};
        case AdPosition::TopLeft: return {0, 1};
        case AdPosition::TopRight: return {1, 1};
        case AdPosition::BottomLeft: return {0, 0};
        case AdPosition::BottomRight: return {1, 0};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

const char* PositionName(AdPosition p) {
    // Looked up by enum value, so the names must stay in the order in which AdPosition declares
    // them.
    constexpr const char* kNames[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    return kNames[static_cast<int>(p)];
}

const char* SizeName(AdSize s) { return s == AdSize::Banner ? "Banner" : "MediumRectangle"; }

}  // namespace

std::string AdError::ToString() const { return fmt::format("Code: {}, Message: {}", code, message); }

std::string ResponseInfo::ToString() const {
    // Doubled braces print as single ones: network "X" with id "1" gives ResponseInfo{network: X,
    // responseId: 1}.
    return fmt::format("ResponseInfo{{network: {}, responseId: {}}}", network, responseId);
}

MobileAdsSdk::MobileAdsSdk(const ModuleConfig& config)
    : defaults_(std::make_unique<AdSdkSimulation>()), person_(config.wallClock) {}

MobileAdsSdk::~MobileAdsSdk() = default;

void MobileAdsSdk::Initialize(std::function<void()> done) {
    AdCallLog::Record(kSdk, "Initialize");
    // Posted even when already initialised, so the handler runs from AfterUpdate and never inside
    // this call. A second call made before the first has finished waits the full time from its own
    // start.
    Post(initialized_ ? 0 : kInitSeconds, [this, done = std::move(done)] {
        initialized_ = true;
        if (done) done();
    });
}

std::shared_ptr<BannerView> MobileAdsSdk::CreateBannerView(const std::string& unit, AdSize size, AdPosition position) {
    AdCallLog::Record(kSdk, "CreateBannerView", unit, fmt::format("{}, {}", SizeName(size), PositionName(position)));
    auto view = std::make_shared<BannerView>(unit, size, AnchorOf(position), glm::vec2(0, 0),
                                             size == AdSize::Banner ? "MobileAdsBanner" : "MobileAdsMRec");
    // Only a weak pointer is kept: when the caller drops the view, it stops being ticked.
    Track(view);
    return view;
}

std::shared_ptr<BannerView> MobileAdsSdk::CreateBannerView(const std::string& unit, AdSize size, int x, int y) {
    AdCallLog::Record(kSdk, "CreateBannerView", unit, fmt::format("{}, {}, {}", SizeName(size), x, y));
    auto view = std::make_shared<BannerView>(unit, size, glm::vec2(0, 1),
                                             glm::vec2(x * kUnitsPerPoint, -y * kUnitsPerPoint),
                                             size == AdSize::Banner ? "MobileAdsBanner" : "MobileAdsMRec");
    Track(view);
    return view;
}

void MobileAdsSdk::LoadInterstitialAd(const std::string& unit, const AdRequest&,
                                      std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done) {
    AdCallLog::Record(kSdk, "InterstitialAd.Load", unit);
    // Runs after the unit's latency. The handler must be callable, as it is not checked here. It
    // has to keep the ad it receives, which otherwise dies when the handler returns, and may read
    // the error only during the call, because it points to a local.
    Post(Behaviour("interstitial", unit).latency, [this, unit, done = std::move(done)] {
        AdError error{1, "Invalid request: no ad unit id"};
        // An empty unit skips NextLoadFills, so the message set above survives for that case; any
        // other failure overwrites it.
        if (!unit.empty() && NextLoadFills("interstitial", unit, error)) {
            done(std::make_shared<FullScreenAd>(unit, false, ResponseInfo{Behaviour("interstitial", unit).network, "1"}),
                 nullptr);
            return;
        }
        done(nullptr, &error);
    });
}

void MobileAdsSdk::LoadRewardedAd(const std::string& unit, const AdRequest&,
                                  std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)> done) {
    AdCallLog::Record(kSdk, "RewardedAd.Load", unit);
    Post(Behaviour("rewarded", unit).latency, [this, unit, done = std::move(done)] {
        AdError error{1, "Invalid request: no ad unit id"};
        if (!unit.empty() && NextLoadFills("rewarded", unit, error)) {
            // Differs from the interstitial load in the flag passed as true, which gives the ad
            // its reward and its skip button.
            done(std::make_shared<FullScreenAd>(unit, true, ResponseInfo{Behaviour("rewarded", unit).network, "1"}), nullptr);
            return;
        }
        done(nullptr, &error);
    });
}

FullScreenAd* MobileAdsSdk::ShowingAd() const { return showing_.get(); }

void MobileAdsSdk::CloseFullScreenAd() {
    if (showing_) showing_->Close();
}

void MobileAdsSdk::Post(double delay, std::function<void()> fn) { pending_.push_back({now_ + delay, std::move(fn)}); }

AdUnitBehaviour& MobileAdsSdk::Behaviour(const char* format, const std::string& unit) {
    AdSdkSimulation& sim = settings_.Get(*defaults_);
    // Compares the text, not the pointers, because FullScreenAd passes its own literals. A format
    // not listed here gets the interstitial settings.
    if (std::strcmp(format, "banner") == 0) return sim.For(sim.banner, unit);
    if (std::strcmp(format, "mrec") == 0) return sim.For(sim.mrec, unit);
    if (std::strcmp(format, "rewarded") == 0) return sim.For(sim.rewarded, unit);
    return sim.For(sim.interstitial, unit);
}

float MobileAdsSdk::RefreshSeconds() {
    return settings_.Get(*defaults_).refreshSeconds;
}

// Writes the error only when the load does not fill; otherwise the caller's value is left alone.
bool MobileAdsSdk::NextLoadFills(const char* format, const std::string& unit, AdError& error) {
    const LoadAnswer answer = NextLoadAnswer(Behaviour(format, unit), random_);
    if (!answer.filled) error = {answer.errorCode, answer.errorMessage};
    return answer.filled;
}

void MobileAdsSdk::Track(std::weak_ptr<BannerView> view) { views_.push_back(std::move(view)); }

// Shared ownership keeps the ad alive while it is up; null frees the screen for the next one.
void MobileAdsSdk::SetShowing(std::shared_ptr<FullScreenAd> ad) { showing_ = std::move(ad); }

void MobileAdsSdk::AfterUpdate(float) {
    const double dt = Time::UnscaledDeltaTime();
    now_ += dt;
    if (showing_) {
        Input::RequestFreePointer();  // the person at the window reaches the close button
        // Closing clears showing_, so without this copy the ad could be destroyed in the middle of
        // its own Tick.
        const std::shared_ptr<FullScreenAd> ad = showing_;  // a tick may close it
        ad->Tick(dt);
    }
    // Expired views go first, so the list does not grow with each view the game has dropped.
    std::erase_if(views_, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
    // A tick may make or drop views: tick a copy, kept for its storage.
    ticking_.assign(views_.begin(), views_.end());
    for (const auto& weak : ticking_)
        if (auto view = weak.lock()) view->Tick(dt);
    ticking_.clear();
    while (true) {
        // Takes the first due job in posting order, even if a later one was due sooner.
        auto it = std::find_if(pending_.begin(), pending_.end(), [this](const Pending& p) { return p.due <= now_; });
        if (it == pending_.end()) break;
        std::function<void()> fn = std::move(it->fn);
        // Erased before it runs, because the job may post more and move the vector's storage. Jobs
        // it posts with no delay still run in this loop.
        pending_.erase(it);
        fn();
    }
}

}  // namespace sky::services
