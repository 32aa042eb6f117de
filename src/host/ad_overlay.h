#pragma once
// The test ad networks on screen: the banner strip and the full-screen ads, each marked as a test
// ad, with the controls a user expects. The controls act through the same words as a script's `ads`
// lines, so whatever a script can do, a person can do by hand.
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "standins/presenter.h"

namespace host {

class AdOverlay {
public:
    void setControl(standins::AdsControl* control) { m_control = control; }

    void showBanner(const std::string& unit) { m_banner = unit; }
    void showFullScreen(const standins::FullScreenAd& ad, std::int64_t now);
    void hideFullScreen() { m_full.reset(); }
    bool fullScreenShown() const { return m_full.has_value(); }

    // Runs the countdowns (time in microseconds); a rewarded ad grants its reward when its countdown ends.
    void tick(std::int64_t now);
    // Draws over the scene, in scene coordinates (the painter maps the reference screen).
    void draw(QPainter& p, std::int64_t now) const;
    // Changes whenever what draw() shows changes (an ad opening, a countdown's second, a control
    // becoming ready).
    std::uint64_t drawnState(std::int64_t now) const;
    // A press in scene coordinates; true when the ads took it (the scene must not see it). A control
    // fires on the release, when the finger is lifted inside it.
    bool press(QPointF scenePoint, std::int64_t now);
    // The release of a press; true when it was the ads' (the scene must not see it either).
    bool release(QPointF scenePoint, std::int64_t now);
    // The back key; true when a full-screen ad took it.
    bool backKey(std::int64_t now);
    // Enter on the keyboard: the control that is ready (close, else skip); true when an ad is shown.
    bool confirm(std::int64_t now);

    // What a screen reader is told of the full-screen ad: its title and the control a press would
    // use now ("Close", "Skip"; "Close in 3 s" while none is ready). Nothing when none is shown.
    struct Spoken {
        std::string title, control;  // in the display language
        bool ready = false;
        std::string readyNote;  // what a screen reader says when the control becomes ready
    };
    std::optional<Spoken> spoken(std::int64_t now) const;

    // Seconds an ad holds its controls back.
    static constexpr double kCloseAfter = 3;
    static constexpr double kRewardAfter = 5;
    static constexpr double kVideoLength = 8;
    static constexpr double kSkipAfter = 3;

    // The banner's strip at the foot of the screen; every screen lays out its controls above it.
    static QRectF bannerRect();
    // Scene units: the smallest text the ads draw (the banner's unit id).
    static constexpr int kSmallestText = 28;
    static QRectF closeRect();
    static QRectF actionRect();

private:
    enum class Control { None, Close, Skip };
    Control controlAt(QPointF pt, std::int64_t now) const;
    void activate(Control c);
    double elapsed(std::int64_t now) const;
    bool closeReady(std::int64_t now) const;
    void act(const std::vector<std::string>& words);

    struct Full {
        standins::FullScreenAd ad;
        std::int64_t shownAt = 0;
        bool rewarded = false;
    };
    standins::AdsControl* m_control = nullptr;
    std::optional<std::string> m_banner;
    std::optional<Full> m_full;
    bool m_pressing = false;
    Control m_armed = Control::None;
};

}  // namespace host
