/*
 * Turns the simulated SDK's load answers and frame ticks into what a banner's listeners hear.
 * LoadAd posts an answer that runs after the unit's latency; a fill sets the loaded flag, which
 * together with the shown and destroyed flags decides visibility. Impressions come from a fill,
 * from a Show that reveals a loaded ad and from the refresh timer in Tick, and all go through one
 * method.
 */
#include "services/BannerView.h"

#include <cmath>

#include "services/AdCallLog.h"
#include "services/AdSdkSimulation.h"
#include "services/AdView.h"

namespace sky::services {
namespace {
constexpr const char* kSdk = "MobileAds";
}

BannerView::BannerView(std::string unit, AdSize size, glm::vec2 anchor, glm::vec2 offset, std::string name)
    : unit_(std::move(unit)), size_(size),
      view_(std::make_unique<AdView>(std::move(name), size == AdSize::Banner ? AdView::Shape::Banner : AdView::Shape::MRec,
                                     anchor, offset)) {
    view_->SetLabel(size == AdSize::Banner ? "Ad - banner" : "Ad - MREC");
}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
    AdCallLog::Record(kSdk, "BannerView.LoadAd", unit_);
    if (destroyed_) return;
    MobileAdsSdk& sdk = MobileAdsSdk::Get();
    // The pending answer must not keep the view alive, so it holds a weak pointer. This needs the
    // view to be owned by a shared_ptr; otherwise lock() yields null and no answer comes.
    std::weak_ptr<BannerView> self = weak_from_this();
    sdk.Post(sdk.Behaviour(Format(), unit_).latency, [self] {
        auto view = self.lock();
        if (!view || view->destroyed_) return;
        AdError error;
        MobileAdsSdk& sdk = MobileAdsSdk::Get();
        if (view->unit_.empty()) {
            error = {1, "Invalid request: no ad unit id"};
        } else if (sdk.NextLoadFills(view->Format(), view->unit_, error)) {
            view->loaded_ = true;
            view->response_ = {sdk.Behaviour(view->Format(), view->unit_).network, std::to_string(++view->loads_)};
            view->OnBannerAdLoaded.Raise();
            if (view->shown_) view->Impression();
            view->view_->SetVisible(view->IsVisible());
            return;
        }
        // A failed load leaves loaded_ alone, so an ad from an earlier fill stays.
        view->OnBannerAdLoadFailed.Raise(error);
    });
}

void BannerView::Show() {
    AdCallLog::Record(kSdk, "BannerView.Show", unit_);
    if (destroyed_) return;
    // Taken before shown_ changes, so a second Show on a visible ad raises no extra impression.
    const bool wasVisible = IsVisible();
    shown_ = true;
    view_->SetVisible(IsVisible());
    if (!wasVisible && IsVisible()) Impression();
}

void BannerView::Hide() {
    AdCallLog::Record(kSdk, "BannerView.Hide", unit_);
    shown_ = false;
    view_->SetVisible(false);
}

void BannerView::Destroy() {
    AdCallLog::Record(kSdk, "BannerView.Destroy", unit_);
    destroyed_ = true;
    view_.reset();
}

// Restarts the refresh timer, then reports the revenue in millionths: 0.0025 becomes 2500.
void BannerView::Impression() {
    sinceImpression_ = 0;
    const AdUnitBehaviour& b = MobileAdsSdk::Get().Behaviour(Format(), unit_);
    OnAdImpressionRecorded.Raise();
    OnAdPaid.Raise(AdValue{static_cast<int64_t>(std::llround(b.revenue * 1e6)), b.currency});
}

void BannerView::Tick(double dt) {
    if (!IsVisible()) return;
    sinceImpression_ += dt;
    if (sinceImpression_ >= MobileAdsSdk::Get().RefreshSeconds()) Impression();
}

}  // namespace sky::services
