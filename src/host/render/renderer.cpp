#include "host/render/renderer.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "host/render/character_view.h"
#include "host/render/gui.h"
#include "host/render/jpeg_file.h"
#include "host/render/png_file.h"
#include "host/render/scene_geometry.h"

namespace host::render {

namespace {

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

QColor toQColor(Color c) {
    return QColor::fromRgbF(clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
}

std::uint32_t packed(Color c) {
    return toQColor(c).rgba();
}

bool isWhite(Color c) {
    return c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1;
}

// Multiplies every premultiplied pixel by the tint (premultiplied too), the way a material colour
// tints a picture.
void tint(QImage& img, Color c) {
    const QColor q = toQColor(c);
    const int a = q.alpha();
    const int fr = q.red() * a / 255, fg = q.green() * a / 255, fb = q.blue() * a / 255;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qRgba(qRed(px) * fr / 255, qGreen(px) * fg / 255, qBlue(px) * fb / 255, qAlpha(px) * a / 255);
        }
    }
}

// A rounded rect, cut down to what the painter can show of it: a box far taller than the screen (a
// card behind a text grown at a large text size) costs what shows of it. The sides it cuts lie
// outside the clip by more than the corners' radius, so no cut corner shows.
QPainterPath rounded(const QRectF& r, float radius, const QPainter& p) {
    QPainterPath path;
    const double rad = std::min<double>(radius, std::min(r.width(), r.height()) / 2);
    QRectF shown = r;
    if (p.hasClipping()) {
        const QRectF v = p.clipBoundingRect().adjusted(-2 * rad - 2, -2 * rad - 2, 2 * rad + 2, 2 * rad + 2);
        shown.setLeft(std::max(r.left(), v.left())), shown.setRight(std::min(r.right(), v.right()));
        shown.setTop(std::max(r.top(), v.top())), shown.setBottom(std::min(r.bottom(), v.bottom()));
        if (!shown.isValid()) return path;
    }
    path.addRoundedRect(shown, rad, rad);
    return path;
}

// The part of the rect a fill amount leaves: from the left (the right in a right-to-left layout), or
// from the bottom.
QRectF filled(const QRectF& r, const Image& im) {
    const double f = im.fillAmount();
    if (im.fillMethod == FillMethod::Horizontal) {
        if (im.object()->laysOutRightToLeft()) return {r.right() - r.width() * f, r.top(), r.width() * f, r.height()};
        return {r.left(), r.top(), r.width() * f, r.height()};
    }
    return {r.left(), r.bottom() - r.height() * f, r.width(), r.height() * f};
}

// "<b>" and "</b>" mark bold runs; the tags are not shown. "&lt;", "&gt;" and "&amp;" are the
// characters, so that text from outside, escaped, is shown as written. A newline breaks the line.
// The font of every label, for drawing and for measuring alike. No hinting: the layout is made in
// scene units and must look the same at every window size.
QFont labelFont(bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Arabic")});
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString plainText(const std::string& text, QList<QTextLayout::FormatRange>& boldRuns, const QFont& base) {
    const QString src = QString::fromStdString(text);
    QString out;
    out.reserve(src.size());
    int depth = 0, start = 0;
    QTextCharFormat bold;
    QFont bf = base;
    bf.setBold(true);
    bold.setFont(bf);
    for (qsizetype i = 0; i < src.size();) {
        if (src.mid(i, 3) == QLatin1String("<b>")) {
            if (depth++ == 0) start = int(out.size());
            i += 3;
        } else if (src.mid(i, 4) == QLatin1String("</b>")) {
            if (depth > 0 && --depth == 0) boldRuns.push_back({start, int(out.size()) - start, bold});
            i += 4;
        } else if (src.mid(i, 4) == QLatin1String("&lt;") || src.mid(i, 4) == QLatin1String("&gt;")) {
            out.push_back(src[i + 1] == QLatin1Char('l') ? QLatin1Char('<') : QLatin1Char('>'));
            i += 4;
        } else if (src.mid(i, 5) == QLatin1String("&amp;")) {
            out.push_back(QLatin1Char('&'));
            i += 5;
        } else if (src[i] == QLatin1Char('-') && !out.isEmpty() && out.back().isLetter() && i + 1 < src.size() &&
                   src[i + 1].isLetter()) {
            // A hyphen inside a word ("add-on") holds the word together: the line breaks before it.
            out.push_back(QChar(0x2011));
            ++i;
        } else {
            out.push_back(src[i] == QLatin1Char('\n') ? QChar(QChar::LineSeparator) : src[i]);
            ++i;
        }
    }
    if (depth > 0) boldRuns.push_back({start, int(out.size()) - start, bold});
    return out;
}

}  // namespace

SceneRenderer::SceneRenderer(engine::Engine& engine) : m_engine(engine) {
    ensureGuiApplication();
    loadAppFonts();
}

namespace {

struct Fingerprint {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
    void add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        add(std::uint64_t(bits));
    }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const std::string& s) { add(std::uint64_t(std::hash<std::string>{}(s))); }
};

}  // namespace

std::uint64_t drawnState(const engine::Scene& scene) {
    Fingerprint f;
    f.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(&scene)));
    render::forEachShown(scene, [&](SceneObject& o, const QRectF& r) {
        f.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(&o)));
        f.add(float(r.x())), f.add(float(r.y())), f.add(float(r.width())), f.add(float(r.height()));
        if (const Image* im = o.image()) {
            f.add(im->fillAmount()), f.add(im->color()), f.add(im->picture), f.add(im->cornerRadius);
            f.add(im->file);
            f.add(std::uint64_t(im->fillMethod));
        }
        if (const RawImage* raw = o.rawImage()) f.add(raw->color()), f.add(raw->picture);
        if (const TextLabel* l = o.label()) {
            f.add(l->revision()), f.add(l->color()), f.add(l->fontSize), f.add(l->scrollOffset);
            f.add(std::uint64_t(l->align) | std::uint64_t(l->wrap) << 4 | std::uint64_t(l->bold) << 5);
        }
        if (const Button* b = o.button()) f.add(std::uint64_t(b->pressed));
    });
    return f.h;
}

// Whether a wrapped line ends inside a word: the wrap found no room for the whole word on a line.
static bool breaksAWord(const QString& text, const QTextLine& line) {
    const int end = line.textStart() + line.textLength();
    return end > 0 && end < text.size() && text[end - 1].isLetterOrNumber() && text[end].isLetterOrNumber();
}

SceneRenderer::~SceneRenderer() = default;

QImage SceneRenderer::renderImage(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    draw(p, QRectF(0, 0, width, height));
    return img;
}

void SceneRenderer::draw(QPainter& p, const QRectF& target, const SceneObject* focused) {
    ++m_drawCount;
    m_contrast.clear();
    p.save();
    p.fillRect(target, Qt::black);
    const QRectF area = fittedArea(target);
    p.setClipRect(area, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setWorldTransform(sceneToDevice(target), true);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (const engine::Scene* scene = m_engine.scene()) {
        layOutTexts();
        QRectF focusRect;
        render::forEachShown(*scene, [&](SceneObject& o, const QRectF& r) {
            drawObject(p, o, r, focused);
            if (&o == focused) focusRect = r;
        });
        if (!focusRect.isNull()) {
            p.setPen(QPen(QColor(0x2F, 0x80, 0xED), 8));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(focusRect.adjusted(-8, -8, 8, 8), 16, 16);
        }
        // A screen that scrolls shows how far along it is, as a phone's scroll bar does.
        if (const SceneObject* s = engine::scrollingScreen(*scene)) drawScrollBar(p, *s);
    }
    if (const std::string* notice = m_engine.notice()) drawNotice(p, *notice);
    p.restore();
    // Labels of objects that are gone are dropped after a while.
    for (auto it = m_text.begin(); it != m_text.end();) {
        if (it->second.usedAt + 600 >= m_drawCount) {
            ++it;
            continue;
        }
        m_plates.erase(it->first);
        it = m_text.erase(it);
    }
}

void SceneRenderer::drawScrollBar(QPainter& p, const SceneObject& screen) {
    const double visible = kRefHeight - kBannerHeight, whole = visible + screen.scrollRange;
    const double track = visible - 2 * kScrollBarInset;
    const double thumb = std::max(120.0, track * visible / whole);
    const double along = screen.scrollRange > 0 ? engine::shownScroll(screen) / screen.scrollRange : 0;
    const double x = screen.laysOutRightToLeft() ? kScrollBarInset : kRefWidth - kScrollBarInset - kScrollBarWidth;
    const QRectF bar(x, kScrollBarInset + (track - thumb) * along, kScrollBarWidth, thumb);
    p.setPen(QPen(QColor(255, 255, 255, 220), 3));
    p.setBrush(QColor(0x20, 0x20, 0x20, 0xC8));
    p.drawRoundedRect(bar, kScrollBarWidth / 2, kScrollBarWidth / 2);
}

void SceneRenderer::layOutTexts() {
    // At a larger system text scale, boxes grow to hold their texts (nothing moves at 1).
    const engine::Scene* scene = m_engine.scene();
    if (const double textScale = std::clamp<double>(m_engine.config().textScale, 1, 2); scene && textScale > 1)
        m_room.arrange(*scene, textScale, kRefHeight - kBannerHeight, *this);
}

// The app's notice, as a phone shows a toast, on a solid plate: high on the screen where the app's own
// toasts stand, clear of the buttons low on the home screen ("Open a pack file", "Exit") whose press
// it may answer.
void SceneRenderer::drawNotice(QPainter& p, const std::string& text) {
    if (!m_noticeLabel) m_noticeLabel = std::make_unique<SceneObject>("Notice", nullptr);
    TextLabel& label = m_noticeLabel->label() ? *m_noticeLabel->label() : m_noticeLabel->addLabel();
    if (label.text() != text) label.setText(text);
    label.fontSize = 40;
    label.setColor(Color{1, 1, 1, 1});
    // At a larger text scale the plate grows down from its top to hold the text at that scale; it is
    // opaque, so that nothing of the screen beneath shows through the words.
    constexpr double kMargin = 16, kSide = 36, kLowest = 1630;
    const QRectF first = noticeRect();
    const double scale = std::clamp<double>(m_engine.config().textScale, 1, 2);
    const double lines = extentAt(label, first.width() - 2 * kSide, scale).height;
    const double height = std::clamp(lines + 2 * kMargin, first.height(), kLowest - first.top());
    const QRectF box(first.left(), first.top(), first.width(), height);
    m_noticeBox = box;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRoundedRect(box, 36, 36);
    drawText(p, label, box.adjusted(kSide, kMargin, -kSide, -kMargin));
}

void SceneRenderer::drawObject(QPainter& p, SceneObject& o, const QRectF& rect, const SceneObject*) {
    float radius = 0;
    if (const Image* im = o.image(); im && im->fillAmount() > 0) {
        radius = im->cornerRadius;
        const QRectF part = filled(rect, *im);
        if (!im->file.empty()) {
            drawPicture(p, im->file, rect, im->color(), part, radius, true);
        } else if (im->picture.empty()) {
            const QColor c = toQColor(im->color());
            if (c.alpha() > 0) {
                if (radius > 0) {
                    p.save();
                    p.setClipRect(part, Qt::IntersectClip);
                    p.fillPath(rounded(rect, radius, p), c);
                    p.restore();
                } else {
                    p.fillRect(part, c);
                }
            }
        } else if (im->character != CharacterView::None) {
            drawCharacter(p, im->picture, im->character, rect, im->color(), part);
        } else {
            drawPicture(p, im->picture, rect, im->color(), part, radius);
        }
    }
    if (const RawImage* raw = o.rawImage()) {
        if (raw->picture.empty())
            p.fillRect(rect, toQColor(raw->color()));
        else
            drawPicture(p, raw->picture, rect, raw->color(), rect, 0);
    }
    if (const Button* b = o.button(); b && b->pressed) {
        // Pressed feedback: the button darkens while held.
        if (radius > 0)
            p.fillPath(rounded(rect, radius, p), QColor(0, 0, 0, 70));
        else
            p.fillRect(rect, QColor(0, 0, 0, 70));
    }
    if (TextLabel* label = o.label(); label && !label->text().empty()) drawText(p, *label, rect);
}

void SceneRenderer::drawPicture(QPainter& p, const std::string& path, const QRectF& box, Color tintColor,
                                const QRectF& clip, float radius, bool outside) {
    const Picture& pic = outside ? filePicture(path) : picture(path);
    // A picture of the user's (a world's icon) keeps its shape: it is drawn whole, as large as the
    // rect holds it, in the rect's middle. The app's own pictures are made for their rects.
    QRectF rect = box;
    if (outside && !pic.image.isNull()) {
        const double k = std::min(box.width() / pic.image.width(), box.height() / pic.image.height());
        const QSizeF s(pic.image.width() * k, pic.image.height() * k);
        rect = QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
    }
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    if (radius > 0) p.setClipPath(rounded(rect, radius, p), Qt::IntersectClip);
    if (pic.image.isNull() && outside) {
        p.restore();  // a file of the user's that is no picture: nothing is drawn
        return;
    }
    if (pic.image.isNull()) {
        // A missing picture stays visible: magenta with a dark cross, never silently blank.
        p.fillRect(rect, QColor(0xFF, 0x00, 0xFF));
        p.setPen(QPen(QColor(0x20, 0x20, 0x20), 6));
        p.drawRect(rect.adjusted(3, 3, -3, -3));
        p.drawLine(rect.topLeft(), rect.bottomRight());
        p.drawLine(rect.topRight(), rect.bottomLeft());
        p.restore();
        return;
    }
    const QRectF dev = p.worldTransform().mapRect(rect);
    const QSize size(int(std::lround(dev.width())), int(std::lround(dev.height())));
    if (size.width() > 0 && size.height() > 0 && size.width() <= 8192 && size.height() <= 8192) {
        // Drawn at device size without a transform: the scaled, tinted copy is cached, so a frame
        // costs a plain blit per picture.
        const QImage& img = prepared(outside ? "file:" + path : path, pic.image, tintColor, size);
        p.resetTransform();
        p.drawImage(QPointF(std::round(dev.x()), std::round(dev.y())), img);
    }
    p.restore();
}

void SceneRenderer::drawCharacter(QPainter& p, const std::string& path, CharacterView view, const QRectF& rect,
                                  Color tintColor, const QRectF& clip) {
    const std::string key = path + (view == CharacterView::Front ? "#front" : "#back");
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        Picture figure{characterView(picture(path).image, view)};
        if (figure.image.isNull() && !picture(path).image.isNull())
            m_engine.log().error("Picture " + path + " is not a skin sheet; drawn as a placeholder");
        it = m_pictures.emplace(key, std::move(figure)).first;
    }
    // The figure keeps its shape in the middle of the rect, at a whole number of device pixels per skin
    // pixel where it is large enough, so every skin pixel is drawn the same size.
    QRectF fit = rect;
    const QImage& img = it->second.image;
    if (!img.isNull()) {
        const QRectF dev = p.worldTransform().mapRect(rect);
        double k = std::min(dev.width() / img.width(), dev.height() / img.height());
        if (k >= 1) k = std::floor(k);
        const double sx = p.worldTransform().m11(), sy = p.worldTransform().m22();
        const double w = img.width() * k / sx, h = img.height() * k / sy;
        fit = QRectF(rect.center().x() - w / 2, rect.center().y() - h / 2, w, h);
    }
    drawPicture(p, key, fit, tintColor, clip, 0);
}

namespace {
// Arabic letters are two bytes in UTF-8, led by 0xD8 to 0xDB (U+0600 to U+06FF).
bool hasArabic(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0xD8 && c <= 0xDB) return true;
    return false;
}
}  // namespace

const SceneRenderer::Picture& SceneRenderer::picture(const std::string& path) {
    auto it = m_pictures.find(path);
    if (it != m_pictures.end()) return it->second;
    Picture pic;
    const bool inside = path.find("..") == std::string::npos && path.front() != '/';
    if (inside) {
        Files& files = m_engine.files();
        const std::string file = files.join(files.assetsPath(), path);
        const auto dot = path.rfind('.');
        const std::string format = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        if (format == "png") pic.image = readPngFile(file);
        // Anything else, or a PNG that libpng turns down, goes through the toolkit's readers.
        if (pic.image.isNull()) {
            pic.image = QImage(QString::fromStdString(file), format.empty() ? nullptr : format.c_str());
            if (!pic.image.isNull()) pic.image = pic.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    if (pic.image.isNull())
        m_engine.log().error("Picture " + path + (inside ? " cannot be read" : " lies outside the assets folder") +
                             "; drawn as a placeholder");
    return m_pictures.emplace(path, std::move(pic)).first->second;
}

void SceneRenderer::decodeFilePicturesAside(bool on) {
    if (on && !m_decoder) m_decoder = std::make_unique<SerialWorker>();
    if (!on) m_decoder.reset();
}

std::uint64_t SceneRenderer::filePicturesDecoded() const {
    return m_decoded->count.load();
}

const SceneRenderer::Picture& SceneRenderer::filePicture(const std::string& path) {
    auto it = m_filePictures.find(path);
    if (it != m_filePictures.end()) return it->second;
    if (m_filePictures.size() > 64) m_filePictures.clear();
    if (!m_decoder) {
        Picture pic{readPictureFile(path)};
        if (pic.image.isNull()) m_engine.log().info("Picture " + path + " cannot be read; not drawn");
        return m_filePictures.emplace(path, std::move(pic)).first->second;
    }
    std::optional<QImage> ready;
    {
        std::lock_guard lock(m_decoded->mutex);
        if (auto r = m_decoded->ready.find(path); r != m_decoded->ready.end()) {
            ready = std::move(r->second);
            m_decoded->ready.erase(r);
        }
    }
    if (ready) {
        m_decoding.erase(path);
        if (ready->isNull()) m_engine.log().info("Picture " + path + " cannot be read; not drawn");
        return m_filePictures.emplace(path, Picture{std::move(*ready)}).first->second;
    }
    if (m_decoding.insert(path).second)
        m_decoder->post([decoded = m_decoded, path] {
            QImage image = readPictureFile(path);
            std::lock_guard lock(decoded->mutex);
            decoded->ready[path] = std::move(image);
            ++decoded->count;
        });
    static const Picture notYet;
    return notYet;
}

const QImage& SceneRenderer::prepared(const std::string& path, const QImage& source, Color tintColor, QSize size) {
    const auto key = std::make_tuple(path, packed(tintColor), size.width(), size.height());
    if (auto it = m_prepared.find(key); it != m_prepared.end()) return it->second;
    if (m_prepared.size() > 256) m_prepared.clear();  // a window being resized; start over
    // Small pictures blown up (skins, pack icons: pixel art) keep their crisp pixels; others are smoothed.
    const bool pixelArt = size.width() >= 2 * source.width() && size.height() >= 2 * source.height();
    QImage img = source.size() == size ? source.copy()
                                       : source.scaled(size, Qt::IgnoreAspectRatio,
                                                       pixelArt ? Qt::FastTransformation : Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!isWhite(tintColor)) tint(img, tintColor);
    return m_prepared.emplace(key, std::move(img)).first->second;
}

// The one shaper of a label's text: its lines across `width` at `scale` times its size, with the
// direction and alignment it is drawn with. Measuring (the text layout's room) and drawing take the
// same shaped lines, kept while the label, the width and the scale stay the same.
std::shared_ptr<const SceneRenderer::Shaped> SceneRenderer::shaped(const TextLabel& label, double width, double scale) {
    if (m_shaped.size() > 4096) m_shaped.clear();
    const bool mirrored = label.object() && label.object()->laysOutRightToLeft();
    std::shared_ptr<const Shaped>& slot = m_shaped[{&label, width, scale}];
    if (slot && slot->revision == label.revision() && slot->text == label.text() && slot->fontSize == label.fontSize &&
        slot->wrap == label.wrap && slot->bold == label.bold && slot->align == label.align &&
        slot->mirrored == mirrored)
        return slot;
    auto out = std::make_shared<Shaped>();
    out->revision = label.revision(), out->text = label.text(), out->fontSize = label.fontSize;
    out->wrap = label.wrap, out->bold = label.bold, out->align = label.align, out->mirrored = mirrored;
    if (hasArabic(label.text())) loadArabicFonts();
    QFont font = labelFont(label.bold);
    QList<QTextLayout::FormatRange> runs;
    const QString text = plainText(label.text(), runs, font);
    // A right-to-left layout swaps left and right for texts that read from right to left; a text in a
    // left-to-right script keeps its own start, as a phone does.
    // In a right-to-left layout a text that holds Arabic reads from right to left as a whole, even when it
    // starts with a name in Latin letters.
    const bool rightToLeft = mirrored ? hasArabic(label.text()) : text.isRightToLeft();
    TextAlign align = label.align;
    if (mirrored && rightToLeft)
        align = align == TextAlign::Left ? TextAlign::Right : align == TextAlign::Right ? TextAlign::Left : align;
    QTextOption opt;
    opt.setWrapMode(label.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    const Qt::Alignment h = align == TextAlign::Left    ? Qt::AlignLeft
                            : align == TextAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignHCenter;
    opt.setAlignment(h | Qt::AlignAbsolute);
    opt.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    font.setPixelSize(std::max(1, int(std::lround(label.fontSize * scale))));
    out->layout = std::make_shared<QTextLayout>(text, font);
    out->layout->setTextOption(opt);
    for (auto& r : runs) {
        QFont bf = font;
        bf.setBold(true);
        r.format.setFont(bf);
    }
    out->layout->setFormats(runs);
    out->layout->setCacheEnabled(true);
    out->layout->beginLayout();
    double y = 0;
    for (QTextLine line = out->layout->createLine(); line.isValid(); line = out->layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        out->widest = std::max(out->widest, line.naturalTextWidth());
        out->broken = out->broken || breaksAWord(text, line);
    }
    out->layout->endLayout();
    out->height = y;
    slot = std::move(out);
    return slot;
}

SceneRenderer::TextEntry& SceneRenderer::layoutFor(const TextLabel& label, double width, double maxHeight) {
    TextEntry& e = m_text[&label];
    e.usedAt = m_drawCount;
    const bool mirrored = label.object() && label.object()->laysOutRightToLeft();
    if (e.layout && e.revision == label.revision() && e.text == label.text() && e.fontSize == label.fontSize &&
        e.width == width && e.maxHeight == maxHeight && e.wrap == label.wrap && e.bold == label.bold &&
        e.align == label.align && e.mirrored == mirrored)
        return e;
    e.revision = label.revision();
    e.text = label.text();
    e.lines.clear();
    e.fontSize = label.fontSize;
    e.width = width;
    e.maxHeight = maxHeight;
    e.wrap = label.wrap;
    e.bold = label.bold;
    e.align = label.align;
    e.mirrored = mirrored;

    // The system's text scale makes every text larger, up to twice its size, as far as its rect
    // allows: a text longer in one language than in another, or enlarged past its room, is made
    // smaller until it fits, down to half its default size. A text that scrolls keeps the whole scale.
    const double textScale = std::clamp<double>(m_engine.config().textScale, 1, 2);
    e.wordTooLong = false;
    for (double scale = textScale;; scale = scale > 1 && scale * 0.9 < 1 ? 1 : scale * 0.9) {
        const std::shared_ptr<const Shaped> lines = shaped(label, width, scale);
        e.layout = lines->layout;
        e.height = lines->height;
        e.widest = lines->widest;
        e.scale = scale;
        // Enlarged, a word too long for its line takes a smaller step rather than being cut in two.
        const bool across = lines->widest <= width + 0.5 && (!lines->broken || scale <= 1);
        e.wordTooLong = e.wordTooLong || (lines->broken && scale > 1);
        e.fits = (maxHeight <= 0 || lines->height <= maxHeight + 0.5) && across;
        // A scrolling text only has to fit across.
        if (e.fits || scale < 0.55 || (maxHeight <= 0 && across)) break;
    }
    return e;
}

engine::TextExtent SceneRenderer::extentAt(const TextLabel& label, double width, double scale) {
    // The same steps down as the drawing takes, over the same shaped lines, so that a box grown for a
    // step holds exactly the lines drawn at that step.
    for (double s = scale;; s = s > 1 && s * 0.9 < 1 ? 1 : s * 0.9) {
        const std::shared_ptr<const Shaped> lines = shaped(label, width, s);
        if ((lines->widest <= width + 0.5 && !lines->broken) || s <= 1) return {lines->height, lines->widest};
    }
}

SceneRenderer::TextFit SceneRenderer::fitOf(const TextLabel& label) const {
    const auto it = m_text.find(&label);
    if (it == m_text.end()) return {};
    return {it->second.scale, it->second.fits, it->second.height, it->second.widest, it->second.wordTooLong};
}

double SceneRenderer::textHeight(const TextLabel& label) {
    const SceneObject* o = label.object();
    return layoutFor(label, o ? o->size.x : 0).height;
}

namespace {

// The relative luminance of an sRGB colour, through a table of the 256 channel values.
double luminance(int r, int g, int b) {
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return 0.2126 * linear[std::size_t(r)] + 0.7152 * linear[std::size_t(g)] + 0.0722 * linear[std::size_t(b)];
}

double luminance(QColor c) {
    return luminance(c.red(), c.green(), c.blue());
}

// What lies under a rect of the painter's device, as a grid of samples (unpremultiplied), each
// distinct colour once; empty when the device is not an image of this process. The samples are read
// straight from the image's rows, without a copy and without a colour object each.
std::vector<QRgb> samplesUnder(QPainter& p, const QRectF& sceneRect) {
    std::vector<QRgb> out;
    QPaintDevice* d = p.device();
    if (!d || d->devType() != QInternal::Image) return out;
    const QImage& img = *static_cast<QImage*>(d);
    const QRectF dev = p.worldTransform().mapRect(sceneRect).intersected(QRectF(0, 0, img.width(), img.height()));
    if (dev.width() < 1 || dev.height() < 1) return out;
    const int nx = std::clamp(int(dev.width() / 8), 2, 16), ny = std::clamp(int(dev.height() / 8), 2, 6);
    const QImage::Format format = img.format();
    const bool direct = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_RGB32;
    const QRgb opaque = format == QImage::Format_RGB32 ? 0xff000000u : 0u;
    out.reserve(std::size_t(nx * ny));
    for (int j = 0; j < ny; ++j) {
        const int y = std::clamp(int(dev.top() + (j + 0.5) * dev.height() / ny), 0, img.height() - 1);
        const QRgb* row = direct ? reinterpret_cast<const QRgb*>(img.constScanLine(y)) : nullptr;
        for (int i = 0; i < nx; ++i) {
            const int x = std::clamp(int(dev.left() + (i + 0.5) * dev.width() / nx), 0, img.width() - 1);
            out.push_back(qUnpremultiply(row ? row[x] | opaque : img.pixel(x, y)));
        }
    }
    // The lowest contrast over the samples does not depend on their order or on repeats: a plain
    // panel is one colour to weigh instead of a hundred.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Over what was sampled, the lowest contrast of the text (its alpha blended as drawn), with a plate
// of that colour and alpha laid between them when it has one.
double worstRatio(QColor text, const std::vector<QRgb>& under, QColor plate = QColor(0, 0, 0, 0)) {
    auto blend = [](int top, int below, int alpha) { return (top * alpha + below * (255 - alpha) + 127) / 255; };
    double worst = 21;
    const int ta = text.alpha(), pa = plate.alpha();
    const int tr = text.red(), tg = text.green(), tb = text.blue();
    const int pr = plate.red(), pg = plate.green(), pb = plate.blue();
    for (const QRgb u : under) {
        int r = qRed(u), g = qGreen(u), b = qBlue(u);
        if (pa) r = blend(pr, r, pa), g = blend(pg, g, pa), b = blend(pb, b, pa);
        const double lb = luminance(r, g, b);
        const double lt = luminance(blend(tr, r, ta), blend(tg, g, ta), blend(tb, b, ta));
        worst = std::min(worst, (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05));
    }
    return worst;
}

// The plate's colour for a text: black under a light text, white under a dark one.
QColor plateBase(QColor text) {
    return luminance(text) > 0.18 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

}  // namespace

double SceneRenderer::contrastRatio(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The outline of a text's glyphs as laid out, from the layout's top left.
const QPainterPath& SceneRenderer::outlineOf(TextEntry& e) {
    if (e.outlineOf == e.layout.get()) return e.outline;
    e.outline = QPainterPath();
    for (int i = 0; i < e.layout->lineCount(); ++i)
        for (const QGlyphRun& run : e.layout->lineAt(i).glyphRuns()) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> at = run.positions();
            for (qsizetype g = 0; g < glyphs.size() && g < at.size(); ++g)
                e.outline.addPath(font.pathForGlyph(glyphs[g]).translated(at[g]));
        }
    e.outlineOf = e.layout.get();
    return e.outline;
}

void SceneRenderer::drawText(QPainter& p, TextLabel& label, const QRectF& rect) {
    const QColor c = toQColor(label.color());
    if (c.alpha() == 0) return;
    TextEntry& e = layoutFor(label, rect.width(), label.scrolls ? 0 : rect.height());
    // The ink's box, where the text will be drawn.
    QRectF ink;
    const double top = label.scrolls && e.height > rect.height()
                           ? rect.top() - std::clamp<double>(label.scrollOffset, 0, e.height - rect.height())
                           : rect.top() + (rect.height() - e.height) / 2;
    for (int i = 0; i < e.layout->lineCount(); ++i)
        ink = ink.united(e.layout->lineAt(i).naturalTextRect().translated(rect.left(), top));
    ink = ink.intersected(rect.adjusted(-4, -4, 4, 4));
    const std::vector<QRgb> under = samplesUnder(p, ink);
    if (!under.empty()) {
        TextContrast tc{label.object(), label.text(), label.fontSize, 0, 0, label.fontSize >= kLargeText ? 3.0 : 4.5};
        PlateChoice& choice = m_plates[&label];
        if (choice.color != c.rgba() || choice.goal != tc.goal || choice.under != under) {
            choice.color = c.rgba(), choice.goal = tc.goal, choice.under = under, choice.alpha = 0;
            choice.before = choice.ratio = worstRatio(c, under);
            if (choice.ratio < tc.goal + 0.1) {
                // A plate of the colour that stands furthest from the text's, just dense enough; a
                // large text (a title) gets an outline of that colour round its glyphs instead, as
                // the game's own titles have, so that its picture still shows around it.
                QColor plate = plateBase(c);
                for (int a = outlined(label) ? 255 : 96; a <= 255; a += 16) {
                    plate.setAlpha(std::min(a, 255));
                    choice.ratio = worstRatio(c, under, plate);
                    if (choice.ratio >= tc.goal + 0.1) break;
                }
                choice.alpha = plate.alpha();
            }
        }
        tc.before = choice.before, tc.ratio = choice.ratio;
        if (choice.alpha > 0 && outlined(label)) {
            QColor ring = plateBase(c);
            const double width = label.fontSize * e.scale * 0.16;
            p.save();
            p.translate(rect.left(), top);
            p.strokePath(outlineOf(e), QPen(ring, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.restore();
        } else if (choice.alpha > 0) {
            QColor plate = plateBase(c);
            plate.setAlpha(choice.alpha);
            const double pad = label.fontSize * 0.2;
            p.fillPath(rounded(ink.adjusted(-pad, -pad / 2, pad, pad / 2), float(pad), p), plate);
        }
        m_contrast.push_back(std::move(tc));
    }
    p.setPen(c);
    if (label.scrolls && e.height > rect.height()) {
        // A long text starts at the top and moves by the scroll offset, inside its rect.
        const double offset = std::clamp<double>(label.scrollOffset, 0, e.height - rect.height());
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        drawLines(p, e, QPointF(rect.left(), rect.top() - offset), c);
        p.restore();
    } else {
        drawLines(p, e, QPointF(rect.left(), rect.top() + (rect.height() - e.height) / 2), c);
    }
}

// Only the lines inside the painter's clip are drawn: a text grown far past the screen (the policy at
// a large text size) costs what shows of it. Glyphs larger than the toolkit caches (64 device pixels)
// it would draw as paths on every frame, ten times the cost; such lines are drawn once into a picture
// of their own at the device's scale and that picture is drawn after, on whole device pixels.
void SceneRenderer::drawLines(QPainter& p, TextEntry& e, QPointF origin, QColor color) {
    const QTransform& t = p.worldTransform();
    const double deviceScale = std::sqrt(std::abs(t.determinant()));
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    const double glyphs = e.fontSize * e.scale * deviceScale;
    if (glyphs <= kLargestCachedGlyph || t.type() > QTransform::TxScale) {
        e.layout->draw(&p, origin, {}, clip);
        return;
    }
    if (e.lineScale != deviceScale || e.lineColor != color.rgba()) e.lines.clear();
    e.lineScale = deviceScale, e.lineColor = color.rgba();
    const double margin = e.fontSize * e.scale * 0.3;  // for ink past the line's box
    for (int i = 0; i < e.layout->lineCount(); ++i) {
        const QTextLine line = e.layout->lineAt(i);
        const QRectF box = line.naturalTextRect().adjusted(-margin, -margin, margin, margin);
        if (clip.isValid() && !box.translated(origin).intersects(clip)) continue;
        TextEntry::LinePicture& pic = e.lines[i];
        if (pic.image.isNull()) {
            pic.image =
                QImage(QSize(int(std::ceil(box.width() * deviceScale)), int(std::ceil(box.height() * deviceScale))),
                       QImage::Format_ARGB32_Premultiplied);
            pic.image.fill(Qt::transparent);
            QPainter lp(&pic.image);
            lp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
            lp.scale(deviceScale, deviceScale);
            lp.translate(-box.topLeft());
            lp.setPen(color);
            line.draw(&lp, QPointF(0, 0));
        }
        pic.usedAt = m_drawCount;
        // On whole device pixels, so that the picture lands as it was drawn.
        const QPointF at = t.map(box.topLeft() + origin);
        p.save();
        p.resetTransform();
        p.drawImage(QPointF(std::round(at.x()), std::round(at.y())), pic.image);
        p.restore();
    }
    // Past a few screens' worth, the lines that did not show in this frame are let go (a fling through
    // the whole policy keeps no more than that).
    if (e.lines.size() > 48)
        for (auto it = e.lines.begin(); it != e.lines.end();)
            it = it->second.usedAt != m_drawCount ? e.lines.erase(it) : std::next(it);
}

}  // namespace host::render
