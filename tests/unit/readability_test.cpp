// Every screen of every shipped scene, under every background the user can choose, at the default
// text size and at 200% (scrolled to its top and to its end): each text's contrast against what the
// renderer drew behind it, and each button's touch target at the default size, against the goals
// (4.5:1, 3:1 for large text; 48 dp, 144 units at 3 px per dp on the 1080x1920 screen). The worst of
// each is printed.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/texts.h"
#include "engine/accessible_scene.h"
#include "engine/input_router.h"
#include "host/ad_overlay.h"
#include "host/render/gui.h"
#include "host/render/renderer.h"
#include "host/render/scene_geometry.h"
#include "host/window_frame.h"
#include "platform/registry.h"
#include "shipped_scenes.h"

namespace {

constexpr double kTarget = 144;

bool isPanel(const SceneObject& o) {
    return o.size.x >= 1080 && o.size.y >= 1920 && !o.children().empty();
}

bool isDialog(const engine::Scene& s, const SceneObject& o) {
    return std::any_of(s.dialogs().begin(), s.dialogs().end(),
                       [&](const engine::DialogLayer& d) { return d.layer == &o; });
}

// The screens of a scene: each full-screen panel under its roots alone, and each dialog over its
// first owner; a scene without such panels is one screen as built.
struct Screen {
    std::string name;
    std::vector<SceneObject*> shown;
};

std::vector<Screen> screensOf(engine::Scene& s) {
    std::vector<Screen> out;
    std::vector<SceneObject*> panels;
    for (const auto& root : s.roots())
        for (const auto& c : root->children())
            if (isPanel(*c) && !isDialog(s, *c)) panels.push_back(c.get());
    for (SceneObject* p : panels) out.push_back({p->path(), {p}});
    for (const engine::DialogLayer& d : s.dialogs()) {
        Screen sc{d.layer->path(), {}};
        if (!d.owners.empty()) sc.shown.push_back(d.owners.front());
        sc.shown.push_back(d.layer);
        out.push_back(sc);
    }
    return out;
}

void show(engine::Scene& s, const Screen& screen) {
    for (const auto& root : s.roots())
        for (const auto& c : root->children())
            if (isPanel(*c) || isDialog(s, *c) || c->announces) c->setActive(false);
    for (const engine::DialogLayer& d : s.dialogs()) d.layer->setActive(false);
    for (SceneObject* o : screen.shown) {
        for (SceneObject* p = o->parent(); p; p = p->parent()) p->setActive(true);
        o->setActive(true);
    }
}

// A frame drawn as the window draws it: onto a device that is no image of the renderer's (the window's
// backing store), by way of the window's own frame.
void drawAsTheWindow(host::render::SceneRenderer& renderer) {
    static const host::AdOverlay noAds;
    QPixmap window(1080, 1920);
    QPainter p(&window);
    host::WindowFrame frame;
    frame.paint(&p, QSize(1080, 1920), renderer, noAds, 0, nullptr);
}

// Every screen of every shipped scene, each drawn once at that text scale before `see` looks at it.
void forEveryScreen(float textScale,
                    const std::function<void(int, engine::Scene&, const Screen&, host::render::SceneRenderer&)>& see) {
    testing_support::forEveryShippedScene(
        [&](int index, engine::Engine& e) {
            engine::Scene& scene = *e.scene();
            host::render::SceneRenderer renderer(e);
            for (const Screen& screen : screensOf(scene)) {
                show(scene, screen);
                renderer.renderImage(1080, 1920);
                see(index, scene, screen, renderer);
            }
        },
        textScale);
}

// How far taps along the button's middle row and column still land on it, in scene units.
std::pair<double, double> targetOf(engine::InputRouter& input, SceneObject& b) {
    const engine::ScenePoint c = engine::rectOf(b).center();
    auto extent = [&](engine::ScenePoint step) {
        double n = 0;
        for (int dir : {-1, 1})
            for (double k = 1; k < 400; ++k) {
                const engine::ScenePoint pt = c + step * (dir * k);
                if (pt.x < 0 || pt.y < 0 || pt.x > engine::kRefWidth || pt.y > engine::kRefHeight) break;
                if (input.buttonAt(pt) != &b) break;
                n = std::max(n, 0.0), n += 1;
            }
        return n * 2 + 2;  // two units a probe, the centre among them
    };
    return {input.buttonAt(c) == &b ? extent({2, 0}) : 0, input.buttonAt(c) == &b ? extent({0, 2}) : 0};
}

TEST(Readability, EveryTextOfEveryScreenAndBackgroundReachesItsContrastAndEveryButtonItsTargetSize) {
    host::render::ensureGuiApplication();
    struct Worst {
        double ratio = 99, goal = 0;
        std::string where;
    } worstText;
    struct Smallest {
        double size = 1e9;
        std::string where;
    } smallest;
    int texts = 0, buttons = 0;
    // At the default text size, and at twice it with each screen scrolled to its top and its end.
    for (float textScale : {1.f, 2.f})
        testing_support::forEveryShippedScene(
            [&](int index, engine::Engine& e) {
                engine::Scene& scene = *e.scene();
                host::render::SceneRenderer renderer(e);
                engine::InputRouter input(e, [&](const TextLabel& l) { return renderer.textHeight(l); });
                // The backgrounds the user can choose, where the scene offers the choice; the first pass is
                // the one a fresh install shows.
                std::vector<std::string> backgrounds = {"as installed"};
                Component* changer = scene.findComponent("ChangeBack");
                if (changer)
                    for (int b = 1; b <= 3; ++b) backgrounds.push_back("background " + std::to_string(b));
                std::int64_t t = e.now();
                for (std::size_t bg = 0; bg < backgrounds.size(); ++bg) {
                    if (bg > 0) {
                        const TypeDesc* d = Registry::instance().find("ChangeBack");
                        d->ops.at("changeBack" + std::to_string(bg)).call(changer, OpArg{});
                        for (int i = 0; i < 40; ++i) e.frame(t += 10'000);
                    }
                    for (const Screen& screen : screensOf(scene)) {
                        show(scene, screen);
                        const std::string where = "scene " + std::to_string(index) + ", " + screen.name + ", " +
                                                  backgrounds[bg] + (textScale > 1 ? ", at 200%" : "");
                        drawAsTheWindow(renderer);
                        std::vector<SceneObject*> scrolling;
                        for (const auto& root : scene.roots())
                            for (const auto& top : root->children())
                                if (top->activeInHierarchy() && top->scrollRange > 0) scrolling.push_back(top.get());
                        for (int end = 0; end < (scrolling.empty() ? 1 : 2); ++end) {
                            if (end) {
                                for (SceneObject* top : scrolling) top->scrolled = top->scrollRange;
                                drawAsTheWindow(renderer);
                                for (SceneObject* top : scrolling) top->scrolled = 0;
                            }
                            for (const auto& c : renderer.contrast()) {
                                ++texts;
                                const std::string what = where + (end ? ", scrolled to its end: " : ": ") +
                                                         (c.object ? c.object->path() : std::string("notice")) + " \"" +
                                                         c.text.substr(0, 40) + "\"";
                                EXPECT_GE(c.ratio, c.goal) << what << " at " << c.ratio << ":1";
                                if (c.ratio / c.goal < worstText.ratio / std::max(worstText.goal, 1.0) ||
                                    worstText.goal == 0)
                                    worstText = {c.ratio, c.goal, what};
                            }
                        }
                        // The buttons do not move with the background; at 200% they only grow.
                        if (bg > 0 || textScale > 1) continue;
                        scene.forEachObject([&](SceneObject& o) {
                            if (!o.button() || !o.activeInHierarchy() || !scene.inTopLayer(o)) return;
                            const QRectF r = host::render::rectOf(o);
                            if (!r.intersects(QRectF(0, 0, host::render::kRefWidth, host::render::kRefHeight))) return;
                            const auto [w, h] = targetOf(input, o);
                            if (w == 0) return;  // covered by something over it on this screen: not a target
                            ++buttons;
                            const std::string what = where + ": " + o.path();
                            EXPECT_GE(w, kTarget) << what << " takes taps over " << w << " units across";
                            EXPECT_GE(h, kTarget) << what << " takes taps over " << h << " units down";
                            if (std::min(w, h) < smallest.size) smallest = {std::min(w, h), what};
                        });
                    }
                }
            },
            textScale);
    std::printf("texts measured %d, worst contrast %.2f:1 against a goal of %.1f:1 (%s)\n", texts, worstText.ratio,
                worstText.goal, worstText.where.c_str());
    std::printf("buttons measured %d, smallest touch target %.0f units against a goal of %.0f (%s)\n", buttons,
                smallest.size, kTarget, smallest.where.c_str());
    EXPECT_GT(texts, 100);
    EXPECT_GT(buttons, 50);
}

// The texts of every screen at twice their size, as the largest system text scale asks: each one
// fits its rect (nothing clipped), is drawn at the whole scale, and none is smaller than at the
// default scale.
TEST(Readability, AtTwiceTheTextSizeEveryTextOfEveryScreenGrowsAndStillFitsItsPlace) {
    host::render::ensureGuiApplication();
    // Each label's size at the default scale, by scene, screen and path.
    std::map<std::string, double> atDefault;
    // `room` is the step of the text scale the label's screen was given room for.
    auto visitAll = [&](float textScale,
                        const std::function<void(const std::string&, const TextLabel&,
                                                 const host::render::SceneRenderer::TextFit&, double room)>& see) {
        forEveryScreen(textScale, [&](int index, engine::Scene& scene, const Screen& screen,
                                      host::render::SceneRenderer& renderer) {
            scene.forEachObject([&](SceneObject& o) {
                const TextLabel* l = o.label();
                if (!l || l->text().empty() || !o.activeInHierarchy() || l->color().a == 0) return;
                const std::string key = std::to_string(index) + " " + screen.name + ": " + o.path();
                see(key, *l, renderer.fitOf(*l), renderer.roomScaleOf(o));
            });
        });
    };
    visitAll(1, [&](const std::string& key, const TextLabel& l, const host::render::SceneRenderer::TextFit& f, double) {
        atDefault[key] = f.scale * l.fontSize;
    });
    int texts = 0, doubled = 0, narrowed = 0;
    double smallestGain = 9;
    std::string smallestWhere;
    std::map<std::string, double> screensShort;  // screens laid out short of the whole scale, at what step
    visitAll(2, [&](const std::string& key, const TextLabel& l, const host::render::SceneRenderer::TextFit& f,
                    double room) {
        ++texts;
        const double size = f.scale * l.fontSize;
        EXPECT_TRUE(f.fits) << key << " \"" << l.text().substr(0, 40) << "\" does not fit at " << f.scale << "x";
        // Its box grew to hold it at the whole scale: a screen that grows too long scrolls.
        EXPECT_GE(room, 1.99) << key << " was laid out for " << room << "x only";
        // A word wider than its box at twice the size is drawn at the largest step that holds it whole.
        if (!f.wordTooLong)
            EXPECT_GE(f.scale, 1.9) << key << " \"" << l.text().substr(0, 40) << "\" is drawn at " << f.scale << "x";
        else
            ++narrowed;
        if (room < 1.99) screensShort[key.substr(0, key.find(':'))] = room;
        const auto it = atDefault.find(key);
        if (it == atDefault.end()) return;
        EXPECT_GE(size + 0.01, it->second) << key << " is smaller than at the default scale";
        const double gain = size / it->second;
        if (gain >= 1.99) ++doubled;
        if (gain < smallestGain) smallestGain = gain, smallestWhere = key;
    });
    std::printf(
        "texts at 200%%: %d, %d of them drawn twice as large, %d smaller to keep a long word whole; the least "
        "enlarged %.2fx (%s)\n",
        texts, doubled, narrowed, smallestGain, smallestWhere.c_str());
    for (const auto& [screen, room] : screensShort)
        std::printf("at 200%%: %s has room for its texts at %.2fx only\n", screen.c_str(), room);
    EXPECT_GT(texts, 100);
}

// Where each shown text is drawn (its lines, centred down its rect as the renderer draws them), where
// each control takes taps and where each picture lies, on one screen; a text inside a control belongs
// to it.
struct Placed {
    std::string path;
    const SceneObject* object = nullptr;
    QRectF rect;
    const SceneObject* control = nullptr;  // the control itself, or the one the text is drawn on
    bool text = false;
    bool scrolled = false;  // inside something the user drags: it may lie off the screen until then
};

bool insideDragged(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent()) {
        if (p->label() && p->label()->scrolls && p != &o) return true;
        for (Component* c : p->components()) {
            const TypeDesc* d = Registry::instance().find(c->typeName());
            if (d && d->wantsDrag) return true;
        }
    }
    return false;
}

std::vector<Placed> placedOn(engine::Scene& scene, const host::render::SceneRenderer& renderer) {
    std::vector<Placed> out;
    host::render::forEachShown(scene, [&](SceneObject& o, const QRectF& r) {
        if (!scene.inTopLayer(o)) return;
        const SceneObject* control = nullptr;
        for (const SceneObject* p = &o; p && !control; p = p->parent())
            if (p->button()) control = p;
        if (o.button()) out.push_back({o.path(), &o, r, &o, false, insideDragged(o)});
        // A picture, not a backdrop the size of the screen.
        const bool seen = (o.image() && o.image()->color().a > 0 && o.image()->fillAmount() > 0) ||
                          (o.rawImage() && o.rawImage()->color().a > 0);
        if (!o.button() && seen && (r.width() < 1080 || r.height() < 1920))
            out.push_back({o.path(), &o, r, nullptr, false, insideDragged(o)});
        const TextLabel* l = o.label();
        if (!l || l->text().empty() || l->color().a == 0) return;
        // The lines across as aligned (a right-to-left screen may swap the sides: taken as the
        // wider of the two), down as centred.
        const host::render::SceneRenderer::TextFit f = renderer.fitOf(*l);
        const double h = std::min(f.height, r.height()), w = std::min(f.width, r.width());
        QRectF drawn(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
        if (l->align != TextAlign::Center) drawn = QRectF(r.left(), drawn.top(), r.width(), h);
        out.push_back({o.path(), &o, drawn, control, true, insideDragged(o)});
    });
    return out;
}

bool holds(const SceneObject* outer, const SceneObject* inner) {
    for (const SceneObject* p = inner; p; p = p->parent())
        if (p == outer) return true;
    return false;
}

double overlapOf(const Placed& a, const Placed& b) {
    if (a.control && a.control == b.control) return 0;                     // a control and its own text
    if (!a.text && !b.text) return 0;                                      // controls are measured by their targets
    if (holds(a.object, b.object) || holds(b.object, a.object)) return 0;  // a text on its own picture
    const QRectF i = a.rect.intersected(b.rect);
    return i.isValid() ? std::min(i.width(), i.height()) : 0;
}

// At twice the text size no text grows over another text, a control or a picture where it did not
// lie at the default size, and every control can be brought fully into view, off the banner, by scrolling its
// screen: none leaves the sides, and the screen scrolls as far as the lowest. The worst of each is
// printed, and how far the screens scroll.
TEST(Readability, AtTwiceTheTextSizeNoTextOverlapsAnotherAndNoControlLeavesTheScreen) {
    host::render::ensureGuiApplication();
    const double reachable = host::AdOverlay::bannerRect().top();
    std::map<std::string, double> overlapAtDefault;
    std::map<std::string, double> lowestAtDefault;
    double worstOverlap = 0, worstOff = 0, longest = 0;
    std::string worstOverlapWhere, worstOffWhere, longestWhere;
    int pairs = 0, controls = 0, texts = 0;
    for (float textScale : {1.f, 2.f})
        forEveryScreen(textScale, [&](int index, engine::Scene& scene, const Screen& screen,
                                      host::render::SceneRenderer& renderer) {
            const std::vector<Placed> placed = placedOn(scene, renderer);
            const std::string where = std::to_string(index) + " " + screen.name + ": ";
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Placed& a = placed[i];
                // Controls and texts; a text may stay as low as it lay at the default size.
                const bool counted = a.text || a.control == a.object;
                if (textScale == 1 && counted) lowestAtDefault[where + a.path] = a.rect.bottom();
                if (textScale > 1 && counted && !a.scrolled) {
                    ++(a.text ? texts : controls);
                    const QRectF& r = a.rect;
                    SceneObject* top = engine::screenOf(*scene.find(a.path));
                    const double range = top ? top->scrollRange : 0;
                    if (range > longest) longest = range, longestWhere = where;
                    const double lowest = std::max(reachable, lowestAtDefault[where + a.path]);
                    const double off =
                        std::max({0.0, -r.left(), -r.top(), r.right() - 1080, r.bottom() - range - lowest});
                    EXPECT_LE(off, 1) << where << a.path << " lies " << off
                                      << " units off the screen or under the banner, scrolled as far as it goes";
                    if (off > worstOff) worstOff = off, worstOffWhere = where + a.path;
                }
                for (std::size_t j = i + 1; j < placed.size(); ++j) {
                    const Placed& b = placed[j];
                    const double o = overlapOf(a, b);
                    const std::string key = where + a.path + " and " + b.path;
                    if (textScale == 1) {
                        overlapAtDefault[key] = std::max(overlapAtDefault[key], o);
                        continue;
                    }
                    // A picture a text already lay on at the default size is what it is drawn
                    // on (a card behind its texts), however far the text grows over it.
                    const bool picture = (!a.text && !a.control) || (!b.text && !b.control);
                    if (picture && overlapAtDefault[key] > 0) continue;
                    ++pairs;
                    const double grown = o - overlapAtDefault[key];
                    EXPECT_LE(grown, 1) << key << " overlap by " << o << " units at 200%";
                    if (grown > worstOverlap) worstOverlap = grown, worstOverlapWhere = key;
                }
            }
        });
    std::printf("at 200%%: %d pairs of texts and controls, the worst overlap grown by %.0f units (%s)\n", pairs,
                worstOverlap, worstOverlapWhere.empty() ? "none" : worstOverlapWhere.c_str());
    std::printf(
        "at 200%%: %d controls and %d texts, the farthest off the screen or under the banner by %.0f units (%s)\n",
        controls, texts, worstOff, worstOffWhere.empty() ? "none" : worstOffWhere.c_str());
    std::printf("at 200%%: the longest screen scrolls by %.0f units (%s)\n", longest, longestWhere.c_str());
    EXPECT_GT(pairs, 1000);
    EXPECT_GT(controls, 50);
}

// What stands over the screens and is smaller than one: the toasts (announcing texts) with the plates
// drawn behind them at the default size. At 200% all of them shown at once (the worst case: an unlock's
// toast and a gift's come together) each holds its text on its plate at the whole scale, no two plates
// overlap, and all stay above the banner. The engine's notice grows its plate for its text too.
TEST(Readability, AtTwiceTheTextSizeToastsHoldTheirTextsOnTheirPlatesAndNeverOverlap) {
    host::render::ensureGuiApplication();
    const double reachable = host::AdOverlay::bannerRect().top();
    int toasts = 0;
    testing_support::forEveryShippedScene(
        [&](int index, engine::Engine& e) {
            engine::Scene& scene = *e.scene();
            struct Toast {
                SceneObject* text;
                SceneObject* plate;
            };
            std::vector<Toast> found;
            for (const auto& root : scene.roots())
                for (const auto& t : root->children()) {
                    if (!t->announces || !t->label() || isPanel(*t)) continue;
                    // Its plate: the last picture drawn before it that holds it.
                    const QRectF at = host::render::rectOf(*t);
                    SceneObject* plate = nullptr;
                    for (const auto& p : root->children()) {
                        if (p == t) break;
                        if (p->image() && !p->label() && p->children().empty() && !isPanel(*p) &&
                            host::render::rectOf(*p).contains(at))
                            plate = p.get();
                    }
                    if (plate) found.push_back({t.get(), plate});
                }
            if (found.empty()) return;
            // Toasts that stand in one place at the default size are alternatives, never shown together.
            std::map<std::pair<std::size_t, std::size_t>, bool> apart;
            for (std::size_t i = 0; i < found.size(); ++i)
                for (std::size_t j = i + 1; j < found.size(); ++j)
                    apart[{i, j}] =
                        !host::render::rectOf(*found[i].plate).intersects(host::render::rectOf(*found[j].plate));
            for (const Toast& t : found) {
                t.text->setActive(true), t.plate->setActive(true);
                // The longest words the app puts there: the gift toast's is filled in by its component.
                if (t.text->label()->text().empty())
                    t.text->label()->setText("Gift: the Explorer skin was saved to your gallery");
            }
            host::render::SceneRenderer renderer(e);
            renderer.renderImage(1080, 1920);
            const std::string where = "scene " + std::to_string(index) + ": ";
            for (std::size_t i = 0; i < found.size(); ++i) {
                const Toast& t = found[i];
                ++toasts;
                const QRectF plate = host::render::rectOf(*t.plate), box = host::render::rectOf(*t.text);
                const auto fit = renderer.fitOf(*t.text->label());
                EXPECT_TRUE(fit.fits) << where << t.text->path();
                EXPECT_TRUE(fit.scale > 1.99 || fit.wordTooLong) << where << t.text->path() << " at " << fit.scale;
                EXPECT_LE(fit.height, box.height() + 0.5) << where << t.text->path();
                EXPECT_TRUE(plate.contains(box)) << where << t.plate->path() << " holds " << t.text->path();
                EXPECT_LE(plate.bottom(), reachable) << where << t.plate->path();
                for (std::size_t j = i + 1; j < found.size(); ++j) {
                    if (!apart[{i, j}]) continue;
                    EXPECT_FALSE(plate.intersects(host::render::rectOf(*found[j].plate)))
                        << where << t.plate->path() << " and " << found[j].plate->path();
                }
            }
            // The engine's notice, with the longest words the app gives it: the share's.
            e.showNotice(
                "Link copied:\n\u2068https://play.google.com/store/apps/details?id=app.brevox.addons\u2069\n"
                "Paste it wherever you want to share it.");
            renderer.renderImage(1080, 1920);
            const QRectF notice = renderer.noticeBox();
            bool seen = false;
            for (const auto& c : renderer.contrast())
                if (c.object && !c.object->parent() && c.object->name() == "Notice") {
                    seen = true;
                    const auto fit = renderer.fitOf(*c.object->label());
                    EXPECT_TRUE(fit.fits) << where << "the notice";
                    EXPECT_TRUE(fit.scale > 1.99 || fit.wordTooLong) << where << "the notice at " << fit.scale;
                    EXPECT_LE(fit.height, notice.height()) << where << "the notice";
                    // Its plate holds the lines the text takes at 200% across it, margins kept.
                    EXPECT_LE(renderer.extentAt(*c.object->label(), notice.width() - 72, 2).height,
                              notice.height() - 32 + 0.5)
                        << where << "the notice's plate";
                }
            EXPECT_TRUE(seen) << where << "the notice is drawn";
            EXPECT_LE(notice.bottom(), reachable);
            EXPECT_GE(notice.top(), 0);
        },
        2);
    std::printf("at 200%%: %d toasts shown together\n", toasts);
    EXPECT_GE(toasts, 3);
}

// Every dialog of every scene at 200%, opened as the user opens it: its buttons are in view above the
// banner (the first of them at least, where they cannot all show at once), and its dim backdrop covers
// the whole screen however far the screen is scrolled.
TEST(Readability, AtTwiceTheTextSizeADialogOpensWithItsButtonsInViewAndKeepsItsBackdrop) {
    host::render::ensureGuiApplication();
    const double reachable = host::AdOverlay::bannerRect().top();
    int dialogs = 0, scrolled = 0;
    testing_support::forEveryShippedScene(
        [&](int index, engine::Engine& e) {
            engine::Scene& scene = *e.scene();
            host::render::SceneRenderer renderer(e);
            for (const engine::DialogLayer& d : scene.dialogs()) {
                Screen screen{d.layer->path(), {}};
                if (!d.owners.empty()) screen.shown.push_back(d.owners.front());
                screen.shown.push_back(d.layer);
                show(scene, screen);
                // Words a component fills in (an outcome's) at their longest.
                std::function<void(SceneObject&)> fill = [&](SceneObject& o) {
                    if (TextLabel* l = o.label(); l && l->text().empty())
                        l->setText(
                            "The pack file is damaged: its entries disagree with its directory, and nothing "
                            "was imported. Ask its maker for a new copy, then open it again.");
                    for (const auto& c : o.children()) fill(*c);
                };
                fill(*d.layer);
                engine::InputRouter input(e, [&](const TextLabel& l) { return renderer.textHeight(l); });
                input.setLayOut([&] { renderer.layOutTexts(); });
                input.observe();  // the dialog opens
                renderer.renderImage(1080, 1920);
                ++dialogs;
                const std::string where = "scene " + std::to_string(index) + ", " + d.layer->path() + ": ";
                std::vector<QRectF> buttons;
                host::render::forEachShown(scene, [&](SceneObject& o, const QRectF& r) {
                    if (o.button() && holds(d.layer, &o)) buttons.push_back(r);
                });
                ASSERT_FALSE(buttons.empty()) << where;
                double top = buttons.front().top(), bottom = buttons.front().bottom();
                for (const QRectF& r : buttons) top = std::min(top, r.top()), bottom = std::max(bottom, r.bottom());
                const bool allFit = bottom - top <= reachable - 2 * 48;
                for (const QRectF& r : buttons) {
                    if (!allFit && r != buttons.front()) continue;
                    EXPECT_GE(r.top(), -1) << where << "a button above the screen when it opens";
                    EXPECT_LE(r.bottom(), reachable + 1) << where << "a button under the banner when it opens";
                }
                SceneObject* page = engine::screenOf(*d.layer);
                // A dialog as large as the screen dims it with its own fill (a card's backdrop is
                // another picture).
                if (!d.layer->image() || !page || !isPanel(*d.layer)) continue;
                for (double at : {0.0, double(page->scrollRange)}) {
                    page->scrolled = float(at);
                    scrolled += at > 0;
                    EXPECT_TRUE(host::render::rectOf(*d.layer).contains(QRectF(0, 0, 1080, 1920)))
                        << where << "the backdrop leaves part of the screen, scrolled by " << at;
                }
                page->scrolled = 0;
            }
        },
        2);
    std::printf("at 200%%: %d dialogs opened, %d of them scrolled to their end\n", dialogs, scrolled);
    EXPECT_GE(dialogs, 5);
}

}  // namespace

namespace {

// The window paints onto its backing store, not onto an image the renderer can read back: drawn
// there directly, no text is weighed and no plate laid. Its frame draws through an image first, so
// the add-on page's pink title on the orange gets its plate on the screen, at the window's own pixel
// ratio, and the window shows exactly that image.
TEST(Readability, TheWindowDrawsTheContrastPlatesTheChecksFind) {
    host::render::ensureGuiApplication();
    testing_support::forEveryShippedScene([](int index, engine::Engine& e) {
        if (index != 2) return;
        engine::Scene& scene = *e.scene();
        SceneObject* entry = scene.find("Canvas/Entry");
        ASSERT_NE(entry, nullptr);
        show(scene, {"Canvas/Entry", {entry}});
        host::render::SceneRenderer renderer(e);
        const host::AdOverlay noAds;
        auto plated = [&] {
            int n = 0;
            for (const auto& c : renderer.contrast()) {
                EXPECT_GE(c.ratio, c.goal) << c.text;
                if (c.before < c.goal && c.ratio >= c.goal) ++n;
            }
            return n;
        };
        for (double dpr : {1.0, 2.0}) {
            SCOPED_TRACE("device pixel ratio " + std::to_string(dpr));
            QPixmap window(QSize(540, 960) * dpr);
            window.setDevicePixelRatio(dpr);
            {
                QPainter p(&window);
                renderer.draw(p, QRectF(0, 0, 540, 960));
            }
            EXPECT_TRUE(renderer.contrast().empty()) << "a device that is no image cannot be read back";
            host::WindowFrame frame;
            {
                QPainter p(&window);
                frame.paint(&p, window.size(), renderer, noAds, 0, nullptr);
            }
            EXPECT_GT(plated(), 0) << "no text of the add-on page got its plate";
            const QImage shown = window.toImage().convertToFormat(QImage::Format_RGB32);
            const QImage drawn = frame.image().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown.size(), drawn.size());
            EXPECT_TRUE(shown == drawn) << "the window shows something else than the frame it drew";
        }
    });
}

}  // namespace

namespace {

// An unlocked skin's caption (its name and "Unlocked") is drawn at its full size in every display
// language: Arabic's lines are more than twice as tall as its letters, and two of them did not fit
// the cell under the figure.
TEST(Readability, AnUnlockedSkinsCaptionIsDrawnAtItsFullSizeInEveryLanguage) {
    host::render::ensureGuiApplication();
    for (const char* language : {"en", "ru", "es", "pt", "ar"}) {
        SCOPED_TRACE(language);
        testing_support::forEveryShippedScene(
            [](int index, engine::Engine& e) {
                if (index != 2) return;
                engine::Scene& scene = *e.scene();
                SceneObject* skins = scene.find("Canvas/Skins");
                ASSERT_NE(skins, nullptr);
                show(scene, {"Canvas/Skins", {skins}});
                std::int64_t t = e.now();
                for (int i = 0; i < 3; ++i) e.frame(t += 10'000);  // the screen marks what is unlocked
                host::render::SceneRenderer renderer(e);
                renderer.renderImage(1080, 1920);
                for (int k = 1; k <= 9; ++k) {
                    const SceneObject* name = scene.find("Canvas/Skins/Grid/Skin" + std::to_string(k) + "/Name");
                    ASSERT_NE(name, nullptr);
                    const auto fit = renderer.fitOf(*name->label());
                    EXPECT_NE(name->label()->text(), texts::get("skin." + std::to_string(k))) << "not marked";
                    EXPECT_TRUE(fit.fits) << name->label()->text();
                    EXPECT_GE(fit.scale, 1.0) << name->label()->text();
                }
            },
            1, language,
            [](engine::Engine& e) {
                for (int k = 1; k <= 9; ++k) e.prefs().setInt("Skin" + std::to_string(k), 1);
            });
    }
}

}  // namespace

namespace {

// The app's notice (a link that did not open, the share address, the file chooser's trouble) answers
// a press on the home screen: it stands clear of the buttons there that give one ("Share", "More
// apps", "Open a pack file", "Exit"), on a plate nothing shows through.
TEST(Readability, TheNoticeStandsClearOfTheHomeButtonsItAnswersOnASolidPlate) {
    host::render::ensureGuiApplication();
    testing_support::forEveryShippedScene([](int index, engine::Engine& e) {
        if (index != 2) return;
        engine::Scene& scene = *e.scene();
        SceneObject* menu = scene.find("Canvas/Menu");
        ASSERT_NE(menu, nullptr);
        show(scene, {"Canvas/Menu", {menu}});
        const QRectF notice = host::render::SceneRenderer::noticeRect();
        for (const char* name : {"Share", "MoreApps", "OpenPack", "Exit"}) {
            const SceneObject* b = scene.find(std::string("Canvas/Menu/") + name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_FALSE(host::render::rectOf(*b).intersects(notice)) << name << " is under the notice";
        }
        e.showNotice("Copied the address");
        host::render::SceneRenderer renderer(e);
        const QImage img = renderer.renderImage(1080, 1920);
        // Inside the plate, left of where any text could be: the plate's own colour, nothing of the
        // screen behind it.
        const QColor c = img.pixelColor(int(notice.left()) + 20, int(notice.center().y()));
        EXPECT_EQ(c, QColor(0x20, 0x20, 0x20)) << c.name().toStdString();
    });
}

}  // namespace

namespace {

// What a screen reader is told of where each element lies is where it is drawn (and where a tap
// lands on it), on every screen and dialog, the rating prompts among them.
TEST(Readability, EveryElementOfTheAccessibleTreeLiesWhereItIsDrawn) {
    host::render::ensureGuiApplication();
    int checked = 0;
    for (float textScale : {1.f, 2.f})
        testing_support::forEveryShippedScene(
            [&](int index, engine::Engine& e) {
                engine::Scene& scene = *e.scene();
                host::render::SceneRenderer renderer(e);
                for (const Screen& screen : screensOf(scene)) {
                    show(scene, screen);
                    renderer.renderImage(1080, 1920);  // at 200%, the boxes grown for their texts
                    engine::AccessibleScene tree(e);
                    tree.update(nullptr);
                    for (const AccessibleElement& el : tree.elements()) {
                        const SceneObject* o = tree.objectOf(el.id);
                        if (!o) continue;
                        const QRectF drawn = host::render::rectOf(*o);
                        const QRectF told(el.bounds.x, el.bounds.y, el.bounds.width, el.bounds.height);
                        ++checked;
                        EXPECT_LT((drawn.topLeft() - told.topLeft()).manhattanLength() +
                                      std::abs(drawn.width() - told.width()) + std::abs(drawn.height() - told.height()),
                                  2.0)
                            << "at " << textScale * 100 << "%, scene " << index << ", " << screen.name << ": "
                            << o->path() << " drawn at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                            << drawn.height() << ", told at " << told.x() << "," << told.y() << " " << told.width()
                            << "x" << told.height();
                    }
                }
            },
            textScale);
    EXPECT_GT(checked, 100);
}

}  // namespace
