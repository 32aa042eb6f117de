#include "host/ad_overlay.h"

#include <QFont>
#include <cmath>
#include <functional>
#include <iostream>
#include <utility>

#include "catalogue/texts.h"
#include "host/render/scene_geometry.h"

namespace host {

namespace {

QFont uiFont(int px, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")});
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void badge(QPainter& p, QPointF topLeft) {
    const QRectF r(topLeft, QSizeF(190, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF5, 0xC5, 0x18));
    p.drawRoundedRect(r, 12, 12);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(uiFont(34, true));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("Test ad"));
}

void roundButton(QPainter& p, const QRectF& r, const QString& text, bool enabled) {
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x70, 0x70, 0x70));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(enabled ? QColor(0x10, 0x10, 0x10) : QColor(0xD0, 0xD0, 0xD0));
    p.setFont(uiFont(44, true));
    p.drawText(r, Qt::AlignCenter, text);
}

QString secondsLeft(double total, double elapsed) {
    return QString::number(std::max(0, int(std::ceil(total - elapsed))));
}

}  // namespace

QRectF AdOverlay::bannerRect() {
    return {0, render::kRefHeight - render::kBannerHeight, render::kRefWidth, render::kBannerHeight};
}
QRectF AdOverlay::closeRect() {
    return {render::kRefWidth - 280, 60, 240, 110};
}
QRectF AdOverlay::actionRect() {
    return {render::kRefWidth / 2 - 260, 1500, 520, 130};
}

void AdOverlay::showFullScreen(const standins::FullScreenAd& ad, std::int64_t now) {
    m_full = Full{ad, now, false};
}

double AdOverlay::elapsed(std::int64_t now) const {
    return m_full ? double(now - m_full->shownAt) / 1e6 : 0;
}

bool AdOverlay::closeReady(std::int64_t now) const {
    if (!m_full) return false;
    switch (m_full->ad.kind) {
        case standins::FullScreenKind::Interstitial:
            return elapsed(now) >= kCloseAfter;
        case standins::FullScreenKind::Rewarded:
            return m_full->rewarded;
        case standins::FullScreenKind::Video:
            return elapsed(now) >= kVideoLength;
    }
    return false;
}

void AdOverlay::act(const std::vector<std::string>& words) {
    if (!m_control) return;
    // The video network may not know every word; the ad closes on screen all the same.
    const std::string problem = m_control->apply(words);
    if (!problem.empty()) std::cerr << "test ad: " << problem << std::endl;
}

void AdOverlay::tick(std::int64_t now) {
    if (m_full && m_full->ad.kind == standins::FullScreenKind::Rewarded && !m_full->rewarded &&
        elapsed(now) >= kRewardAfter) {
        m_full->rewarded = true;
        act({"admob", "rewarded", "earn", "10"});
    }
}

AdOverlay::Control AdOverlay::controlAt(QPointF pt, std::int64_t now) const {
    if (!m_full) return Control::None;
    if (closeRect().contains(pt) && closeReady(now)) return Control::Close;
    if (m_full->ad.kind == standins::FullScreenKind::Video && actionRect().contains(pt) && elapsed(now) >= kSkipAfter &&
        !closeReady(now))
        return Control::Skip;
    return Control::None;
}

void AdOverlay::activate(Control c) {
    if (!m_full || c == Control::None) return;
    const auto kind = m_full->ad.kind;
    m_full.reset();
    if (c == Control::Skip)
        act({"velto", "skip"});
    else if (kind == standins::FullScreenKind::Interstitial)
        act({"admob", "interstitial", "close"});
    else if (kind == standins::FullScreenKind::Rewarded)
        act({"admob", "rewarded", "close"});
    else
        act({"velto", "close"});
}

bool AdOverlay::press(QPointF pt, std::int64_t now) {
    m_armed = Control::None;
    m_pressing = m_full || (m_banner && bannerRect().contains(pt));
    if (m_full) m_armed = controlAt(pt, now);
    return m_pressing;  // a full-screen ad covers the app
}

bool AdOverlay::release(QPointF pt, std::int64_t now) {
    if (!m_pressing) return false;
    m_pressing = false;
    const Control armed = std::exchange(m_armed, Control::None);
    if (armed != Control::None && controlAt(pt, now) == armed) activate(armed);
    return true;
}

bool AdOverlay::backKey(std::int64_t now) {
    if (!m_full) return false;
    if (closeReady(now)) activate(Control::Close);
    return true;
}

bool AdOverlay::confirm(std::int64_t now) {
    if (!m_full) return false;
    activate(controlAt(closeReady(now) ? closeRect().center() : actionRect().center(), now));
    return true;
}

std::uint64_t AdOverlay::drawnState(std::int64_t now) const {
    std::uint64_t h = m_banner ? std::hash<std::string>{}(*m_banner) | 1 : 0;
    if (m_full) {
        const double t = elapsed(now);
        h = h * 31 + std::hash<std::string>{}(m_full->ad.unit);
        h = h * 31 + std::uint64_t(m_full->ad.kind) + 1;
        h = h * 31 + std::uint64_t(m_full->rewarded) * 2 + std::uint64_t(closeReady(now));
        h = h * 31 + std::uint64_t(std::max(0.0, std::floor(t)));  // every countdown ticks in whole seconds
    }
    return h;
}

void AdOverlay::draw(QPainter& p, std::int64_t now) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_banner) {
        const QRectF r = bannerRect();
        p.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 4), QColor(0xC0, 0xC0, 0xC0));
        badge(p, r.topLeft() + QPointF(30, 55));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.setFont(uiFont(40, true));
        p.drawText(QRectF(250, r.top() + 20, 800, 70), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("AdMob banner"));
        p.setFont(uiFont(kSmallestText));
        p.drawText(QRectF(250, r.top() + 85, 800, 60), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(*m_banner));
    }
    if (m_full) {
        const double t = elapsed(now);
        const QRectF screen(0, 0, render::kRefWidth, render::kRefHeight);
        const auto kind = m_full->ad.kind;
        const QColor back = kind == standins::FullScreenKind::Video      ? QColor(0x10, 0x18, 0x30)
                            : kind == standins::FullScreenKind::Rewarded ? QColor(0x2A, 0x14, 0x3C)
                                                                         : QColor(0x18, 0x30, 0x24);
        p.fillRect(screen, back);
        badge(p, QPointF(40, 85));
        const QString title = kind == standins::FullScreenKind::Video      ? QStringLiteral("Video ad")
                              : kind == standins::FullScreenKind::Rewarded ? QStringLiteral("Rewarded ad")
                                                                           : QStringLiteral("Interstitial ad");
        p.setPen(Qt::white);
        p.setFont(uiFont(84, true));
        p.drawText(QRectF(0, 700, render::kRefWidth, 140), Qt::AlignCenter, title);
        p.setFont(uiFont(40));
        p.setPen(QColor(0xC8, 0xC8, 0xC8));
        p.drawText(QRectF(40, 850, render::kRefWidth - 80, 80), Qt::AlignCenter,
                   QString::fromStdString(m_full->ad.unit));
        QString status;
        if (kind == standins::FullScreenKind::Interstitial)
            status = closeReady(now) ? QStringLiteral("You can close the ad")
                                     : QStringLiteral("Close in ") + secondsLeft(kCloseAfter, t);
        else if (kind == standins::FullScreenKind::Rewarded)
            status = m_full->rewarded ? QStringLiteral("Reward granted")
                                      : QStringLiteral("Reward in ") + secondsLeft(kRewardAfter, t);
        else
            status = closeReady(now) ? QStringLiteral("Video finished")
                                     : QStringLiteral("Video ends in ") + secondsLeft(kVideoLength, t);
        p.setPen(Qt::white);
        p.setFont(uiFont(56, true));
        p.drawText(QRectF(0, 1100, render::kRefWidth, 100), Qt::AlignCenter, status);
        roundButton(p, closeRect(), QStringLiteral("Close"), closeReady(now));
        bool canSkip = false;
        if (kind == standins::FullScreenKind::Video && !closeReady(now)) {
            canSkip = t >= kSkipAfter;
            roundButton(p, actionRect(),
                        canSkip ? QStringLiteral("Skip") : QStringLiteral("Skip in ") + secondsLeft(kSkipAfter, t),
                        canSkip);
        }
        // The control Enter presses carries the focus ring the app's own buttons carry.
        if (closeReady(now) || canSkip) {
            p.setPen(QPen(QColor(0x2F, 0x80, 0xED), 8));
            p.setBrush(Qt::NoBrush);
            const QRectF r = (closeReady(now) ? closeRect() : actionRect()).adjusted(-12, -12, 12, 12);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
    }
    p.restore();
}

}  // namespace host

namespace host {

std::optional<AdOverlay::Spoken> AdOverlay::spoken(std::int64_t now) const {
    if (!m_full) return std::nullopt;
    const auto kind = m_full->ad.kind;
    Spoken s;
    s.title = texts::get(kind == standins::FullScreenKind::Video      ? "ad.test.video"
                         : kind == standins::FullScreenKind::Rewarded ? "ad.test.rewarded"
                                                                      : "ad.test.interstitial");
    if (closeReady(now)) {
        s.control = texts::get("ad.close");
        s.readyNote = texts::get("ad.close.ready");
        s.ready = true;
    } else if (kind == standins::FullScreenKind::Video && elapsed(now) >= kSkipAfter) {
        s.control = texts::get("ad.skip");
        s.readyNote = texts::get("ad.skip.ready");
        s.ready = true;
    } else {
        s.control = texts::get("ad.close.notyet");
    }
    return s;
}

}  // namespace host
