#pragma once
// The AdMob mobile-ads SDK as the app uses it. Callbacks and events may arrive on any thread: the
// app hands them to the main thread before touching anything.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AdError {
    std::string message;
    const std::string& GetMessage() const { return message; }
};
using LoadAdError = AdError;

struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct InitializationStatus {};

class AdRequest {
public:
    std::vector<std::string> keywords;
    class Builder {
    public:
        Builder& AddKeyword(std::string k) {
            m_keywords.push_back(std::move(k));
            return *this;
        }
        AdRequest Build() const { return AdRequest{m_keywords}; }

    private:
        std::vector<std::string> m_keywords;
    };
};

enum class AdSize { SmartBanner, Banner };
enum class AdPosition { Bottom, Top };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

// Events of a full-screen ad; handlers belong to the ad and go with it.
struct FullScreenAdEvents {
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void(const AdValue&)> OnAdPaid;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() const = 0;
    virtual FullScreenAdEvents& events() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show(std::function<void(const Reward&)> onEarned) = 0;
    virtual void Destroy() = 0;
    virtual FullScreenAdEvents& events() = 0;
};

class AdMobSdk {
public:
    virtual ~AdMobSdk() = default;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    // The SDK's main-thread executor: runs the action on the main thread at the next frame.
    virtual void RaiseAdEventsOnMainThread(std::function<void()> action) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitial(
        const std::string& adUnitId, const AdRequest& request,
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)> onLoaded) = 0;
    virtual void LoadRewarded(
        const std::string& adUnitId, const AdRequest& request,
        std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)> onLoaded) = 0;
};
