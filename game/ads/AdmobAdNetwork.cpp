/*
 * Requests and shows four kinds of ad through the mobile ads SDK, keeping one object per kind.
 * Start asks for each enabled kind; after that the SDK's events drive the code, and the close of a
 * banner's, interstitial's or rewarded ad's full-screen content requests its successor. The banner
 * and MREC views exist as soon as they are requested, while the two full-screen slots stay empty
 * until a load callback fills them, so the show methods test them first. Handlers that use the
 * component hold a Ref to it and test that before use, since an event may arrive after the
 * component is gone.
 */
#include "game/ads/AdmobAdNetwork.h"

#include <fmt/format.h>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/analytics/ByteBrewCustomEvents.h"
#include "game/analytics/LongLived.h"
#include "services/BannerView.h"
#include "services/FullScreenAd.h"

namespace sky::game {
namespace {

using services::AdError;
using services::AdValue;
using services::MobileAdsSdk;

// The MREC's place, in the SDK's points from the screen's top left.
constexpr int kMRecX = 15;
constexpr int kMRecY = 74;

}  // namespace

// Lines sent through here appear only while isDebug is set; the banner's handlers and the reward
// line call Log::Info directly and appear regardless. The caller builds the text before the switch
// is tested, so a dropped message still costs its formatting.
void AdmobAdNetwork::DebugMsg(const std::string& text) const {
    if (isDebug) Log::Info(text);
}

// All four formats take their request from here, so a setting added here reaches each load.
services::AdRequest AdmobAdNetwork::CreateAdRequest() { return {}; }

void AdmobAdNetwork::Start() {
    // A component that is giving way stops before it touches the SDK, so it requests no ads of its
    // own.
    if (IsGivingWay(*this)) return;
    // The request methods below use MobileAdsSdk::Get without a test, so the absence of the SDK
    // has to be caught here first.
    MobileAdsSdk* sdk = MobileAdsSdk::TryGet();
    if (!sdk) return;
    // The callback only logs. The requests below are made right after this call and do not wait
    // for it.
    sdk->Initialize([self = Ref<AdmobAdNetwork>(this)] {
        if (self) self->DebugMsg("===> Google Mobile Ads SDK Re-Initialize for Banner");
    });
    // The switches gate only these first requests: ShowBanner and RefreshMRec request their format
    // whatever its switch says.
    if (CanShowAdmobBanner) RequestBanner();
    if (CanShowAdmobMrec) RequestMRec();
    if (CanShowAdmobInt) RequestInterstitial();
    if (CanShowAdmobReward) RequestRewarded();
}

void AdmobAdNetwork::OnDestroy() {
    // At the end of a run the SDK may already be gone, and its views with it.
    if (!MobileAdsSdk::TryGet()) return;
    // A format that was never requested, or whose full-screen ad has not loaded, has an empty
    // pointer and is skipped.
    if (_bannerView) _bannerView->Destroy();
    if (_mRecView) _mRecView->Destroy();
    if (_interstitialAd) _interstitialAd->Destroy();
    if (_rewardedAd) _rewardedAd->Destroy();
}

// Builds a new view on each call instead of reloading the old one. The HideBanner component tells
// views apart by pointer, so a new view is also what makes it hide the banner again.
void AdmobAdNetwork::RequestBanner() {
    // The old view goes first, so that two banners do not share the same corner.
    if (_bannerView) _bannerView->Destroy();
    _bannerView = MobileAdsSdk::Get().CreateBannerView(bannerAdUnit, services::AdSize::Banner,
                                                       services::AdPosition::TopRight);
    auto& view = *_bannerView;
    const Ref<AdmobAdNetwork> self(this);
    // The handlers are added before LoadAd, so that no event of this load can be missed. A new
    // view starts with none, which is why they are added again each time.
    view.OnBannerAdLoaded.Add([] { Log::Info("Banner ad loaded."); });
    view.OnBannerAdLoadFailed.Add(
        [](const AdError& e) { Log::Info("Banner ad failed to load with error: " + e.message); });
    view.OnAdImpressionRecorded.Add([] { Log::Info("Banner ad recorded an impression."); });
    view.OnAdClicked.Add([] { Log::Info("Banner ad recorded a click."); });
    view.OnAdFullScreenContentOpened.Add([] { Log::Info("Banner ad opening."); });
    // This concerns the full-screen content opened from the banner, not a call to HideBanner. On
    // the player's return the banner is replaced by a freshly loaded one.
    view.OnAdFullScreenContentClosed.Add([self] {
        Log::Info("Banner ad closed.");
        if (self) self->RequestBanner();
    });
    view.OnAdPaid.Add([](const AdValue& v) {
        Log::Info(fmt::format("{0} (currency: {1}, value: {2}", "Banner ad received a paid event.", v.CurrencyCode,
                              v.Value));
    });
    view.LoadAd(CreateAdRequest());
}

// Creates a view only when there is none, so the handlers are added once per view; on an existing
// view it just loads another ad. Either way the view ends up hidden, and a caller that wants it
// visible must call Show afterwards, as RefreshMRec does.
void AdmobAdNetwork::RequestMRec() {
    const Ref<AdmobAdNetwork> self(this);
    if (!_mRecView) {
        DebugMsg("Creating MRec view");
        _mRecView = MobileAdsSdk::Get().CreateBannerView(mRecAdUnit, services::AdSize::MediumRectangle, kMRecX, kMRecY);
        auto& view = *_mRecView;
        view.OnBannerAdLoaded.Add([self] {
            // The response is read from the current view, and RefreshMRec empties that pointer
            // between two views, so both the component and the view are tested.
            if (self && self->_mRecView)
                self->DebugMsg("<color=#00ff00> ===> MRec view loaded an ad with response : </color>" +
                               self->_mRecView->GetResponseInfo().ToString());
        });
        view.OnBannerAdLoadFailed.Add([self](const AdError& e) {
            if (self) self->DebugMsg("<color=#FF0000> MRec view failed to load an ad with error :  </color>" + e.ToString());
        });
        view.OnAdPaid.Add([self](const AdValue& v) {
            if (!self) return;
            self->DebugMsg(fmt::format("MRec view paid {0} {1}.", v.Value, v.CurrencyCode));
            // MREC revenue is filed under the Banner ad type, with impMRec saying which unit and
            // format it came from. Without an analytics instance the event is only logged.
            if (ByteBrewCustomEvents::Instance)
                ByteBrewCustomEvents::Instance->ByteBrewRevenueReport_Admob(v, self->impMRec,
                                                                           services::ByteBrewAdTypes::Banner);
        });
        view.OnAdImpressionRecorded.Add([self] {
            if (self) self->DebugMsg("MRec view recorded an impression.");
        });
        view.OnAdClicked.Add([self] {
            if (self) self->DebugMsg("MRec view was clicked.");
        });
        view.OnAdFullScreenContentOpened.Add([self] {
            if (self) self->DebugMsg("MRec view full screen content opened.");
        });
        view.OnAdFullScreenContentClosed.Add([self] {
            if (self) self->DebugMsg("MRec view full screen content closed.");
        });
        // Set before the load below, so that a paid event finds the impression data already filled
        // in.
        impMRec = AdImpressionData(mRecAdUnit, AdFormat::MREC);
    }
    DebugMsg("Loading MRec ad.");
    _mRecView->LoadAd(CreateAdRequest());
    // A view shows itself once its ad has loaded; hiding it here keeps the MREC off the screen
    // until it is asked for.
    _mRecView->Hide();
}

void AdmobAdNetwork::RefreshMRec() {
    MobileAdsSdk* sdk = MobileAdsSdk::TryGet();
    // Leaving here keeps the existing view as it was, since nothing has been destroyed yet.
    if (!sdk) return;
    sdk->Initialize([self = Ref<AdmobAdNetwork>(this)] {
        if (self) self->DebugMsg("===> Google Mobile Ads SDK Re-Initialize for MRec");
    });
    if (_mRecView) {
        DebugMsg("  Destroying MRec view.");
        _mRecView->Destroy();
        // Destroy leaves the pointer set, and RequestMRec would then load into the destroyed view.
        // The reset is what makes it build a new one.
        _mRecView.reset();
    }
    RequestMRec();
    // RequestMRec leaves a view in place on every path, so the pointer needs no test. It also ends
    // with Hide, so Show has to come after it.
    _mRecView->Show();
}

// Each show costs a new view and a new load, even when a loaded view is merely hidden.
void AdmobAdNetwork::ShowMRec() { RefreshMRec(); }

void AdmobAdNetwork::HideMRec() {
    if (_mRecView) _mRecView->Hide();
}

void AdmobAdNetwork::ShowBanner() {
    // A banner hidden earlier is not revealed again: another is built and loaded, so it appears
    // only once that load succeeds.
    if (MobileAdsSdk::TryGet()) RequestBanner();
}

void AdmobAdNetwork::HideBanner() {
    // The view is kept, so HasBannerView stays true while the banner is hidden.
    if (_bannerView) _bannerView->Hide();
}

// Empties the slot at once and refills it from the load callback. Between the two,
// ShowInterstitialAd takes its not-ready branch.
void AdmobAdNetwork::RequestInterstitial() {
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    DebugMsg("  Loading the interstitial ad.");
    const Ref<AdmobAdNetwork> self(this);
    MobileAdsSdk::Get().LoadInterstitialAd(
        interstitialAdUnit, CreateAdRequest(), [self](std::shared_ptr<services::FullScreenAd> ad, const AdError* error) {
            // The component may be gone by the time the load finishes; the ad is then not stored.
            if (!self) return;
            // Either sign counts as failure, a missing ad or a reported error. With a missing ad
            // the error may be null too, hence the test before its text is read. The slot stays
            // empty.
            if (!ad || error) {
                self->DebugMsg("<color=#FF0000> interstitial ad failed to load an ad with error : </color> " +
                               (error ? error->ToString() : std::string()));
                return;
            }
            self->DebugMsg("<color=#00ff00> Interstitial ad loaded with response : </color> " +
                           ad->GetResponseInfo().ToString());
            self->_interstitialAd = ad;
            auto& on = *ad;
            // Event handlers first, then the reload handlers, so the event's line comes first.
            on.OnAdPaid.Add([self](const AdValue& v) {
                if (self) self->DebugMsg(fmt::format("  Interstitial ad paid {0} {1}.", v.Value, v.CurrencyCode));
            });
            on.OnAdImpressionRecorded.Add([self] {
                if (self) self->DebugMsg("Interstitial ad recorded an impression.");
            });
            on.OnAdClicked.Add([self] {
                if (self) self->DebugMsg("  Interstitial ad was clicked.");
            });
            on.OnAdFullScreenContentOpened.Add([self] {
                if (self) self->DebugMsg("  Interstitial ad full screen content opened.");
            });
            on.OnAdFullScreenContentClosed.Add([self] {
                if (self) self->DebugMsg("  Interstitial ad full screen content closed.");
            });
            on.OnAdFullScreenContentFailed.Add([self](const AdError& e) {
                if (self)
                    self->DebugMsg("<color=#FF0000>Interstitial ad failed to open full screen content with error : </color>" +
                                   e.ToString());
            });
            // An interstitial can be shown only once, so both ways its showing can end, closed
            // here or failed below, request the next one.
            on.OnAdFullScreenContentClosed.Add([self] {
                if (!self) return;
                self->DebugMsg("<color=#00ff00> Interstitial Ad full screen content closed and Requesting other inter ad................... </color>");
                self->RequestInterstitial();
            });
            on.OnAdFullScreenContentFailed.Add([self](const AdError& e) {
                if (!self) return;
                self->DebugMsg("<color=#FF0000> Interstitial ad failed to open full screen content with error : </color>" +
                               e.ToString());
                self->RequestInterstitial();
            });
        });
}

// Runs the same cycle as RequestInterstitial with its own slot and ad unit: empty the slot, load,
// store the ad, and start again when it closes or fails to open.
void AdmobAdNetwork::RequestRewarded() {
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    DebugMsg("Loading the rewarded ad.");
    const Ref<AdmobAdNetwork> self(this);
    MobileAdsSdk::Get().LoadRewardedAd(
        rewardedAdUnit, CreateAdRequest(), [self](std::shared_ptr<services::FullScreenAd> ad, const AdError* error) {
            if (!self) return;
            if (!ad || error) {
                self->DebugMsg("<color=#FF0000>Rewarded ad failed to load an ad with error : </color>" +
                               (error ? error->ToString() : std::string()));
                return;
            }
            self->DebugMsg("<color=#00ff00>Rewarded ad loaded with response : </color>" +
                           ad->GetResponseInfo().ToString());
            // Stored only after the failure test, so the slot holds either nothing or an ad that
            // did load.
            self->_rewardedAd = ad;
            auto& on = *ad;
            on.OnAdPaid.Add([self](const AdValue& v) {
                if (self) self->DebugMsg(fmt::format("Rewarded ad paid {0} {1}.", v.Value, v.CurrencyCode));
            });
            on.OnAdImpressionRecorded.Add([self] {
                if (self) self->DebugMsg("Rewarded ad recorded an impression.");
            });
            on.OnAdClicked.Add([self] {
                if (self) self->DebugMsg("Rewarded ad was clicked.");
            });
            on.OnAdFullScreenContentOpened.Add([self] {
                if (self) self->DebugMsg("Rewarded ad full screen content opened.");
            });
            on.OnAdFullScreenContentClosed.Add([self] {
                if (self) self->DebugMsg("Rewarded ad full screen content closed.");
            });
            on.OnAdFullScreenContentFailed.Add([self](const AdError& e) {
                if (self) self->DebugMsg("Rewarded ad failed to open full screen content with error : " + e.ToString());
            });
            // This second handler for the same event does the reloading; the one above only logs.
            on.OnAdFullScreenContentClosed.Add([self] {
                if (!self) return;
                self->DebugMsg("Rewarded Ad full screen content closed.");
                self->RequestRewarded();
            });
            on.OnAdFullScreenContentFailed.Add([self](const AdError& e) {
                if (!self) return;
                self->DebugMsg("Rewarded ad failed to open full screen content with error : " + e.ToString());
                self->RequestRewarded();
            });
        });
}

void AdmobAdNetwork::ShowInterstitialAd() {
    // CanShowAd is asked as well because an ad that was loaded may no longer be showable. Nothing
    // is loaded from here; a press that comes too early only logs.
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        DebugMsg("<color=#FFFF00> Showing interstitial ad. </color>");
        _interstitialAd->Show();
    } else {
        DebugMsg("<color=#FF0000> Interstitial ad is not ready yet. </color>");
    }
}

void AdmobAdNetwork::ShowRewardedAd() {
    // Returns without a log line when no ad is ready, unlike the interstitial.
    if (!_rewardedAd || !_rewardedAd->CanShowAd()) return;
    _rewardedAd->Show([](services::Reward reward) {
        Log::Info(fmt::format("Rewarded ad rewarded the user. Type: {0}, amount: {1}.", reward.Type, reward.Amount));
    });
}

// The registered names are strings apart from the C++ identifiers, so renaming a member does not
// change the name it is registered under.
SKY_REGISTER(AdmobAdNetwork, sky::Component) {
    type.Field("AdmobAppId", &AdmobAdNetwork::AdmobAppId)
        .Field("CanShowAdmobBanner", &AdmobAdNetwork::CanShowAdmobBanner)
        .Field("bannerAdUnit", &AdmobAdNetwork::bannerAdUnit)
        .Field("CanShowAdmobMrec", &AdmobAdNetwork::CanShowAdmobMrec)
        .Field("mRecAdUnit", &AdmobAdNetwork::mRecAdUnit)
        .Field("CanShowAdmobInt", &AdmobAdNetwork::CanShowAdmobInt)
        .Field("interstitialAdUnit", &AdmobAdNetwork::interstitialAdUnit)
        .Field("CanShowAdmobReward", &AdmobAdNetwork::CanShowAdmobReward)
        .Field("rewardedAdUnit", &AdmobAdNetwork::rewardedAdUnit)
        .Field("isDebug", &AdmobAdNetwork::isDebug)
        .ReadOnly("HasBannerView", &AdmobAdNetwork::HasBannerView)
        .Op("ShowBanner", &AdmobAdNetwork::ShowBanner)
        .Op("HideBanner", &AdmobAdNetwork::HideBanner)
        .Op("ShowInterstitialAd", &AdmobAdNetwork::ShowInterstitialAd)
        .Op("ShowRewardedAd", &AdmobAdNetwork::ShowRewardedAd)
        .Op("ShowMRec", &AdmobAdNetwork::ShowMRec)
        .Op("RefreshMRec", &AdmobAdNetwork::RefreshMRec)
        .Op("HideMRec", &AdmobAdNetwork::HideMRec);
}

}  // namespace sky::game
