#pragma once
// Draws a scene of the engine with QPainter: the window's frames and the offscreen screenshots go
// through the same code, so what a script photographs is what a person sees.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/text_room.h"
#include "platform/serial_worker.h"

namespace host::render {

// A fingerprint of everything that drawing the scene depends on: what is shown, where, and how it
// looks. The window redraws only when it changes.
std::uint64_t drawnState(const engine::Scene& scene);

class SceneRenderer final : public engine::TextMeasure {
public:
    explicit SceneRenderer(engine::Engine& engine);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws the engine's current scene letterboxed into `target` (device pixels of the painter).
    // `focused` gets a keyboard-focus ring.
    void draw(QPainter& painter, const QRectF& target, const SceneObject* focused = nullptr);

    // Grows the boxes of the shown texts for the system's text scale, as drawing does first; input
    // that comes before anything is drawn (a script's) calls it to find things where they will be.
    void layOutTexts();

    // The current frame as an image of the given size (premultiplied ARGB32).
    QImage renderImage(int width, int height);

    // Pictures from outside (a world's icon from a file of the user's) decoded on a worker, so that
    // a costly one never holds up a frame: until it is ready nothing is drawn in its place. Off (the
    // headless runner, whose pictures must be whole in the frame that asks), they are decoded when
    // first drawn.
    void decodeFilePicturesAside(bool on);
    // How many have been decoded aside so far: the window draws again when this changes.
    std::uint64_t filePicturesDecoded() const;

    // Height in scene units of a label's laid-out text (for scrolling).
    double textHeight(const TextLabel& label);

    // Every text drawn in the last frame against what lay behind it: the contrast goal is 4.5:1, or
    // 3:1 for large text (72 units, 24 dp, and more). Where the picture or panel behind a text falls
    // short, the renderer lays a translucent plate behind the text that reaches the goal.
    struct TextContrast {
        const SceneObject* object = nullptr;
        std::string text;
        float fontSize = 0;
        double before = 0;  // the worst ratio against what was behind, before any plate
        double ratio = 0;   // the worst ratio as drawn
        double goal = 0;
    };
    const std::vector<TextContrast>& contrast() const { return m_contrast; }

    // How a label was last laid out: its size relative to its own font size, and whether it fits.
    struct TextFit {
        double scale = 0;
        bool fits = false;
        double height = 0;
        double width = 0;          // its widest line
        bool wordTooLong = false;  // drawn smaller than the text scale so that no word is cut in two
    };
    TextFit fitOf(const TextLabel& label) const;
    static double contrastRatio(QColor a, QColor b);
    // Where the app's notice stands on the reference screen at the default text size (at a larger
    // one it grows down from there: `noticeBox()`).
    static QRectF noticeRect() { return QRectF(70, 150, 1080 - 140, 190); }
    static constexpr float kLargeText = 72;

    // The height and widest line a label's text takes across `width` at `scale` times its size, or at
    // the largest of the smaller steps the renderer tries whose lines fit across.
    engine::TextExtent extentAt(const TextLabel& label, double width, double scale) override;
    // Where the engine's notice was last drawn (its plate), or an empty rect.
    QRectF noticeBox() const { return m_noticeBox; }
    // The step of the system text scale the screen holding `o` was given room for in the last frame.
    double roomScaleOf(const SceneObject& o) const { return m_room.scaleOf(o); }

private:
    engine::TextRoom m_room;
    // A label's text shaped across a width at one scale, shared by measuring and drawing.
    struct Shaped {
        std::uint64_t revision = 0;
        std::string text;
        float fontSize = 0;
        bool wrap = false, bold = false, mirrored = false;
        TextAlign align = TextAlign::Center;
        std::shared_ptr<QTextLayout> layout;
        double height = 0, widest = 0;
        bool broken = false;  // a line ends inside a word
    };
    std::map<std::tuple<const TextLabel*, double, double>, std::shared_ptr<const Shaped>> m_shaped;
    std::shared_ptr<const Shaped> shaped(const TextLabel& label, double width, double scale);
    struct TextEntry {
        std::uint64_t revision = 0;
        std::string text;
        float fontSize = 0;
        double width = 0;
        double maxHeight = 0;  // the rect's height the text is made to fit; 0 for none
        bool wrap = false, bold = false, mirrored = false;
        TextAlign align = TextAlign::Center;
        std::shared_ptr<QTextLayout> layout;  // the shaped lines drawn, shared with measuring
        double height = 0;
        double widest = 0;  // its widest line
        double scale = 1;   // the size drawn, relative to the label's own
        bool fits = true;   // the text lies inside its rect (across, for a text that scrolls)
        bool wordTooLong = false;
        std::uint64_t usedAt = 0;
        // Lines whose glyphs are too large for the toolkit's glyph cache, drawn once each, by index.
        struct LinePicture {
            QImage image;
            std::uint64_t usedAt = 0;
        };
        std::map<int, LinePicture> lines;
        // The outline of its glyphs, for a large text whose contrast is made by an outline rather
        // than a plate; made once for the layout it was taken from.
        QPainterPath outline;
        const QTextLayout* outlineOf = nullptr;
        double lineScale = 0;  // the device scale and the colour they were drawn at
        QRgb lineColor = 0;
    };
    // The largest glyph, in device pixels, that the toolkit keeps in its glyph cache.
    static constexpr double kLargestCachedGlyph = 64;
    void drawLines(QPainter& p, TextEntry& e, QPointF origin, QColor color);
    struct Picture {
        QImage image;  // null when the file is missing or unreadable
    };

    void drawObject(QPainter& p, SceneObject& o, const QRectF& rect, const SceneObject* focused);
    // `outside`: `path` is a full path outside the assets (Image::file), read by its content.
    void drawPicture(QPainter& p, const std::string& path, const QRectF& rect, Color tint, const QRectF& clip,
                     float radius, bool outside = false);
    void drawCharacter(QPainter& p, const std::string& path, CharacterView view, const QRectF& rect, Color tint,
                       const QRectF& clip);
    void drawNotice(QPainter& p, const std::string& text);
    void drawScrollBar(QPainter& p, const SceneObject& screen);
    static constexpr double kScrollBarWidth = 16, kScrollBarInset = 14;
    void drawText(QPainter& p, TextLabel& label, const QRectF& rect);
    // A large text (or a bold heading of 56 units, 18.7 dp, and more) that does not scroll gets its
    // contrast from an outline round its glyphs.
    static bool outlined(const TextLabel& label) {
        return (label.fontSize >= kLargeText || (label.bold && label.fontSize >= 56)) && !label.scrolls;
    }
    const QPainterPath& outlineOf(TextEntry& e);
    TextEntry& layoutFor(const TextLabel& label, double width, double maxHeight = 0);
    const Picture& picture(const std::string& path);
    const Picture& filePicture(const std::string& path);
    const QImage& prepared(const std::string& path, const QImage& source, Color tint, QSize deviceSize);

    engine::Engine& m_engine;
    std::unordered_map<std::string, Picture> m_pictures;
    std::unordered_map<std::string, Picture> m_filePictures;  // by full path, apart from the assets
    struct Decoded {
        std::mutex mutex;
        std::map<std::string, QImage> ready;  // decoded aside, not yet taken
        std::atomic<std::uint64_t> count{0};
    };
    std::shared_ptr<Decoded> m_decoded = std::make_shared<Decoded>();
    std::set<std::string> m_decoding;         // asked for and not yet taken
    std::unique_ptr<SerialWorker> m_decoder;  // set while pictures are decoded aside
    std::map<std::tuple<std::string, std::uint32_t, int, int>, QImage> m_prepared;
    std::unordered_map<const TextLabel*, TextEntry> m_text;
    // The plate last chosen for each label and what it was chosen against: the same samples under
    // the same text colour and goal give the same plate, so a screen that stays still is not weighed
    // again every frame. Dropped with the label's layout.
    struct PlateChoice {
        QRgb color = 0;
        double goal = 0;
        std::vector<QRgb> under;  // the distinct colours sampled under the text
        double before = 0, ratio = 0;
        int alpha = 0;  // the plate's alpha; 0 for none
    };
    std::unordered_map<const TextLabel*, PlateChoice> m_plates;
    std::uint64_t m_drawCount = 0;
    std::unique_ptr<SceneObject> m_noticeLabel;
    QRectF m_noticeBox;
    std::vector<TextContrast> m_contrast;  // carries the label the notice is drawn with
};

}  // namespace host::render
