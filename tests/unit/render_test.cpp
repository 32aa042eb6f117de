// The renderer: what lands on which pixels, text direction, bad pictures, and layouts that scale.
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

#include "engine_test_support.h"
#include "host/render/character_view.h"
#include "host/render/gui.h"
#include "host/render/jpeg_file.h"
#include "host/render/png_file.h"
#include "host/render/renderer.h"
#include "host/render/scene_geometry.h"
#include "host/runner/cli.h"
#include "platform/scene.h"

using testing_support::EngineTest;

namespace {

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host::render::ensureGuiApplication();
    }
    QImage render(int w = 1080, int h = 1920) {
        if (!renderer) renderer = std::make_unique<host::render::SceneRenderer>(*eng);
        return renderer->renderImage(w, h);
    }
    std::unique_ptr<host::render::SceneRenderer> renderer;
};

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

TEST_F(RenderTest, ObjectsOfKnownColourAndFillLandOnTheirPixelsAndHiddenOnesAreNotDrawn) {
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(Qt::white);
    std::filesystem::create_directories(assets + "/images");
    ASSERT_TRUE(white.save(QString::fromStdString(assets + "/images/white.png")));
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#102030"}, "children": [
      {"name": "Red", "position": [-270, 480], "size": [400, 400], "image": {"color": "#FF0000"},
       "children": [{"name": "Dot", "size": [40, 40], "image": {"color": "#FFFF00"}}]},
      {"name": "Half", "position": [270, 480], "size": [400, 400], "image": {"color": "#00FF00", "fill": 0.5}},
      {"name": "Bottom", "position": [-270, -480], "size": [400, 400],
       "image": {"color": "#0000FF", "fill": 0.25, "fillMethod": "vertical"}},
      {"name": "Tinted", "position": [270, -480], "size": [400, 400], "image": {"picture": "images/white.png", "color": "#FF8000"}},
      {"name": "Hidden", "active": false, "size": [200, 200], "image": {"color": "#FFFFFF"}},
      {"name": "Parent", "active": false, "position": [0, 200], "children": [
        {"name": "Child", "size": [200, 200], "image": {"color": "#FFFFFF"}}]}
    ]}]})");
    const QColor bg(0x10, 0x20, 0x30);
    struct Case {
        const char* what;
        int x, y;
        QColor want;
    };
    const Case cases[] = {
        {"a plain panel (y up: positive y is the upper half)", 120, 330, Qt::red},
        {"a child over its parent", 270, 480, Qt::yellow},
        {"the filled left half", 700, 480, Qt::green},
        {"the unfilled right half", 900, 480, bg},
        {"the filled bottom quarter", 270, 1600, Qt::blue},
        {"above a vertical fill", 270, 1400, bg},
        {"a white picture tinted", 810, 1440, QColor(0xFF, 0x80, 0x00)},
        {"a hidden object", 540, 960, bg},
        {"an active child of a hidden parent", 540, 760, bg},
    };
    const QImage full = render();
    const QImage half = render(540, 960);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(near(full.pixelColor(c.x, c.y), c.want)) << full.pixelColor(c.x, c.y).name().toStdString();
        EXPECT_TRUE(near(half.pixelColor(c.x / 2, c.y / 2), c.want)) << "at half size";
    }
    eng->scene()->find("Canvas/Half")->image()->setFillAmount(1);
    EXPECT_TRUE(near(render().pixelColor(900, 480), Qt::green)) << "a fill change shows in the next frame";
}

TEST_F(RenderTest, AWindowOfAnotherShapeIsLetterboxed) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#FF0000"}}]})");
    const QImage wide = render(1000, 900);  // the scene is 506.25 wide there, centred
    EXPECT_TRUE(near(wide.pixelColor(500, 450), Qt::red));
    EXPECT_TRUE(near(wide.pixelColor(100, 450), Qt::black));
    EXPECT_TRUE(near(wide.pixelColor(900, 450), Qt::black));
}

TEST_F(RenderTest, AMissingPictureIsAVisiblePlaceholderReportedOnceAtErrorLevel) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#FFFFFF"}, "children": [
      {"name": "Logo", "size": [400, 400], "image": {"picture": "images/nope.png"}},
      {"name": "Logo2", "position": [0, 500], "size": [100, 100], "image": {"picture": "images/nope.png"}}]}]})");
    render();
    const QImage img = render();
    EXPECT_TRUE(near(img.pixelColor(540, 860), QColor(0xFF, 0x00, 0xFF)));
    int errors = 0;
    for (const auto& l : eng->logHub().lines())
        if (l.level == engine::LogLevel::Error &&
            l.text == "Picture images/nope.png cannot be read; drawn as a placeholder")
            ++errors;
    EXPECT_EQ(errors, 1);
}

// Columns that carry ink (bright pixels) in the rows of a label's rect.
QImage inkOf(const QImage& img, int top, int height) {
    return img.copy(0, top, img.width(), height);
}

double mismatch(const QImage& a, const QImage& b, int fromX) {
    int ink = 0, differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = fromX; x < a.width(); ++x) {
            const bool ia = qGray(a.pixel(x, y)) > 128, ib = qGray(b.pixel(x, y)) > 128;
            ink += ib;
            differ += ia != ib;
        }
    return ink ? double(differ) / ink : 1.0;
}

int leftmostInk(const QImage& img) {
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) > 128) return x;
    return img.width();
}

TEST_F(RenderTest, AnArabicLabelDrawsRightToLeft) {
    // Right-aligned: the first word of an Arabic text is the rightmost one.
    const std::string first = "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8";   // kitab
    const std::string second = "\xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF";  // jadid
    auto label = [](const std::string& name, int y, const std::string& text) {
        return R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(y) +
               R"(], "size": [1000, 200], "label": {"text": ")" + text +
               R"(", "size": 80, "color": "#FFFFFF", "align": "right", "wrap": false}})";
    };
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [)" +
              label("Both", 300, first + " " + second) + "," + label("First", 0, first) + "," +
              label("Second", -300, second) + "]}]}");
    const QImage img = render();
    const QImage both = inkOf(img, 560, 200), one = inkOf(img, 860, 200), two = inkOf(img, 1160, 200);
    ASSERT_LT(leftmostInk(one), 1040) << "the label drew nothing";
    EXPECT_LT(leftmostInk(both), leftmostInk(one));
    EXPECT_LT(mismatch(both, one, leftmostInk(one)), 0.1) << "the first word is not at the right end";
    EXPECT_GT(mismatch(both, two, leftmostInk(two)), 0.3) << "the second word is at the right end";
}

// How much the columns of ink of `b`, over `width` columns from its leftmost ink, differ from those of
// `a` from its own leftmost ink (0 when `a` starts with the same drawing, wherever it sits in height:
// a line that holds Arabic letters is taller).
double mismatchFromLeft(const QImage& a, const QImage& b, int width) {
    const int xa = leftmostInk(a), xb = leftmostInk(b);
    const auto column = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; x < img.width() && y < img.height(); ++y) n += qGray(img.pixel(x, y)) > 128;
        return n;
    };
    int ink = 0, differ = 0;
    for (int dx = 0; dx < width; ++dx) {
        const int na = column(a, xa + dx), nb = column(b, xb + dx);
        ink += nb;
        differ += std::abs(na - nb);
    }
    return ink ? double(differ) / ink : 1.0;
}

int rightmostInk(const QImage& img) {
    for (int x = img.width() - 1; x >= 0; --x)
        for (int y = 0; y < img.height(); ++y)
            if (qGray(img.pixel(x, y)) > 128) return x;
    return -1;
}

// Bidi isolates are applied and never drawn: a text with them looks the same as without them where
// they change no order, and a file name that starts with digits, held left to right inside Arabic
// words, is drawn as it is written (without them its digits would move to its other end).
TEST_F(RenderTest, BidiIsolatesKeepANameInItsOrderAndDrawNothing) {
    const std::string kitab = "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8";
    auto label = [](const std::string& name, int y, const std::string& text, const char* align) {
        return R"({"name": ")" + name + R"(", "position": [0, )" + std::to_string(y) +
               R"(], "size": [1000, 200], "label": {"text": ")" + text +
               R"(", "size": 70, "color": "#FFFFFF", "align": ")" + align + R"(", "wrap": false}})";
    };
    const std::string file = "052-tree.mcpack";
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [)" +
              label("Plain", 600, "Brevox 1.1.0", "left") + "," +
              label("Held", 300, "\u2068Brevox\u2069 \u20661.1.0\u2069", "left") + "," +
              label("ArabicPlain", 0, kitab + " Brevox", "right") + "," +
              label("ArabicHeld", -300, kitab + " \u2068Brevox\u2069", "right") + "," +
              label("File", -600, file, "left") + "," +
              label("InArabic", -900, kitab + " \u2066" + file + "\u2069", "right") + "," +
              label("InArabicLoose", 900, kitab + " " + file, "right") + "]}]}");
    const QImage img = render();
    const auto row = [&](int sceneY) { return inkOf(img, 960 - sceneY - 100, 200); };
    EXPECT_EQ(row(600), row(300)) << "an isolate was drawn";
    EXPECT_EQ(row(0), row(-300)) << "an isolate was drawn in Arabic words";
    const QImage alone = row(-600), held = row(-900), loose = row(900);
    const int width = rightmostInk(alone) - leftmostInk(alone) + 1;
    ASSERT_GT(width, 200) << "the file name drew nothing";
    // In right-to-left words the file name comes last, at the left end.
    EXPECT_LT(mismatchFromLeft(held, alone, width), 0.25) << "the held file name is not drawn as written";
    EXPECT_GT(mismatchFromLeft(loose, alone, width), 0.5) << "without isolates the name would not turn around";
}

TEST_F(RenderTest, ANewTextAndBoldMarkupChangeThePicture) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [
      {"name": "Text", "size": [1000, 300], "label": {"text": "Privet mir", "size": 80, "color": "#FFFFFF"}}]}]})");
    const QImage before = render();
    TextLabel* l = eng->scene()->find("Canvas/Text")->label();
    l->setText("<b>Privet mir</b>");
    const QImage bold = render();
    EXPECT_NE(before, bold);
    l->setText("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");  // Cyrillic
    const QImage cyrillic = render();
    EXPECT_NE(cyrillic, bold);
    EXPECT_LT(leftmostInk(inkOf(cyrillic, 860, 200)), 540) << "Cyrillic is drawn";
}

TEST_F(RenderTest, AScrollingLabelShowsItsTextFromTheTopAndMovesByItsOffset) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "Line " + std::to_string(i) + "\\n";
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [
      {"name": "Policy", "size": [1000, 600], "label": {"text": ")" +
              lines + R"(", "size": 50, "color": "#FFFFFF", "align": "left", "scrolls": true}}]}]})");
    TextLabel* l = eng->scene()->find("Canvas/Policy")->label();
    auto rows = [](const QImage& img, int top, int bottom) { return img.copy(0, top, 1080, bottom - top); };
    const QImage top = render();
    EXPECT_GT(renderer->textHeight(*l), 600);
    EXPECT_EQ(leftmostInk(rows(top, 300, 660)), 1080) << "nothing above the rect";
    EXPECT_LT(leftmostInk(rows(top, 660, 700)), 1080) << "the first line at the top of the rect";
    l->scrollOffset = 300;
    EXPECT_NE(rows(render(), 660, 1260), rows(top, 660, 1260));
}

TEST_F(RenderTest, TheMainSceneHasTheSameLayoutAtTwoSizes) {
    host::CommonOptions o;
    o.assetsDir = BREVOX_ASSETS_DIR;
    o.dataDir = data;
    o.scene = 2;
    o.headless = true;
    auto app = host::makeApp(o, nullptr);
    ASSERT_TRUE(app.engine->start(2));
    for (int i = 0; i <= 600; ++i) app.engine->frame(std::int64_t(i) * 10000);  // past the loading bar
    host::render::SceneRenderer r(*app.engine);
    const QImage big = r.renderImage(1080, 1920).scaled(540, 960, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small = r.renderImage(540, 960);
    double sum = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) sum += std::abs(qGray(big.pixel(x, y)) - qGray(small.pixel(x, y)));
    EXPECT_LT(sum / (540.0 * 960.0), 3.0) << "mean difference per pixel, out of 255";
}

TEST_F(RenderTest, TheDrawnStateChangesWithEveryChangeThatShowsAndWithNothingElse) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
      {"name": "Bar", "size": [800, 60], "image": {"color": "#3A4A5A"}},
      {"name": "Text", "position": [0, 300], "size": [800, 100], "label": {"text": "Hello"}},
      {"name": "Button", "position": [0, -300], "size": [400, 100], "image": {"color": "#D5FF8B"}, "button": {}},
      {"name": "Hidden", "active": false, "size": [100, 100], "label": {"text": "not drawn"}}]}]})");
    engine::Scene& scene = *eng->scene();
    SceneObject* bar = scene.find("Canvas/Bar");
    SceneObject* text = scene.find("Canvas/Text");
    SceneObject* hidden = scene.find("Canvas/Hidden");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool shows;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"an image's fill", [&] { bar->image()->setFillAmount(0.5f); }, true},
        {"an image's colour",
         [&] {
             bar->image()->setColor({1, 0, 0, 1});
         },
         true},
        {"a label's text", [&] { text->label()->setText("Hello again"); }, true},
        {"a label's colour",
         [&] {
             text->label()->setColor({0, 0, 1, 1});
         },
         true},
        {"a picture moved by a routine",
         [&] {
             bar->setLocalPosition({0, 10, 0});
         },
         true},
        {"a size",
         [&] {
             bar->size = {700, 60};
         },
         true},
        {"a press shown on a button", [&] { scene.find("Canvas/Button")->button()->pressed = true; }, true},
        {"a label scrolled", [&] { text->label()->scrollOffset = 40; }, true},
        {"an object hidden", [&] { text->setActive(false); }, true},
        {"the text of a hidden object", [&] { hidden->label()->setText("still not drawn"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = host::render::drawnState(scene);
        c.change();
        EXPECT_EQ(host::render::drawnState(scene) != before, c.shows);
    }
}

}  // namespace

namespace {

// A skin sheet whose every pixel says where it is: red = x * 4, green = y * 4, opaque; the outer layer's
// faces are left clear but for the pixels a case sets.
QImage codedSheet(int height = 64) {
    QImage sheet(64, height, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    auto inner = [&](int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) sheet.setPixelColor(i, j, QColor(i * 4, j * 4, 200));
    };
    inner(0, 0, 32, 16);                      // head
    inner(0, 16, 56, 16);                     // right leg, body, right arm
    if (height == 64) inner(16, 48, 32, 16);  // left leg, left arm
    return sheet;
}

// Where the figure's block (fx, fy, w, h) comes from on the sheet; `mirrored` reads the sheet's
// columns right to left.
struct Block {
    const char* what;
    int fx, fy, w, h, sx, sy;
    bool mirrored = false;
};

void expectBlocks(const QImage& figure, const QImage& sheet, std::initializer_list<Block> blocks) {
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.what);
        for (int j = 0; j < b.h; ++j)
            for (int i = 0; i < b.w; ++i) {
                const int sx = b.mirrored ? b.sx + b.w - 1 - i : b.sx + i;
                ASSERT_EQ(figure.pixelColor(b.fx + i, b.fy + j).rgba(), sheet.pixelColor(sx, b.sy + j).rgba())
                    << "figure pixel " << b.fx + i << "," << b.fy + j;
            }
    }
}

}  // namespace

TEST(CharacterView, TheFrontShowsEachPartsFrontFaceWithTheRightArmOnThePicturesLeft) {
    const QImage sheet = codedSheet();
    const QImage figure = host::render::characterView(sheet, CharacterView::Front);
    ASSERT_EQ(figure.size(), QSize(16, 32));
    expectBlocks(figure, sheet,
                 {{"head", 4, 0, 8, 8, 8, 8},
                  {"body", 4, 8, 8, 12, 20, 20},
                  {"right arm", 0, 8, 4, 12, 44, 20},
                  {"left arm", 12, 8, 4, 12, 36, 52},
                  {"right leg", 4, 20, 4, 12, 4, 20},
                  {"left leg", 8, 20, 4, 12, 20, 52}});
}

TEST(CharacterView, TheBackShowsEachPartsBackFaceWithTheLeftArmOnThePicturesLeft) {
    const QImage sheet = codedSheet();
    const QImage figure = host::render::characterView(sheet, CharacterView::Back);
    expectBlocks(figure, sheet,
                 {{"head", 4, 0, 8, 8, 24, 8},
                  {"body", 4, 8, 8, 12, 32, 20},
                  {"left arm", 0, 8, 4, 12, 44, 52},
                  {"right arm", 12, 8, 4, 12, 52, 20},
                  {"left leg", 4, 20, 4, 12, 28, 52},
                  {"right leg", 8, 20, 4, 12, 12, 20}});
}

TEST(CharacterView, TheOuterLayerCoversTheInnerOneWhereItIsNotClear) {
    QImage sheet = codedSheet();
    const QColor hat(10, 250, 10), sleeve(250, 10, 250), trouser(10, 10, 250, 128);
    sheet.setPixelColor(41, 9, hat);      // hat, front face, second column and row
    sheet.setPixelColor(60, 53, sleeve);  // left sleeve, back face
    sheet.setPixelColor(4, 40, trouser);  // right trouser, front face, half see-through
    const QImage front = host::render::characterView(sheet, CharacterView::Front);
    const QImage back = host::render::characterView(sheet, CharacterView::Back);
    EXPECT_EQ(front.pixelColor(5, 1).rgb(), hat.rgb());
    EXPECT_EQ(front.pixelColor(6, 1).rgba(), sheet.pixelColor(10, 9).rgba()) << "clear outer pixels show the inner";
    EXPECT_EQ(back.pixelColor(0, 9).rgb(), sleeve.rgb());
    const QColor blended = front.pixelColor(4, 24);
    const QColor under = sheet.pixelColor(4, 24);
    EXPECT_NEAR(blended.blue(), (250 + under.blue()) / 2, 2) << "a half-clear outer pixel blends over the inner";
    EXPECT_NEAR(blended.red(), (10 + under.red()) / 2, 2);
}

TEST(CharacterView, AnOldSheetMirrorsItsOneArmAndLegAndOtherShapesAreRefused) {
    const QImage sheet = codedSheet(32);
    const QImage figure = host::render::characterView(sheet, CharacterView::Front);
    ASSERT_EQ(figure.size(), QSize(16, 32));
    expectBlocks(figure, sheet,
                 {{"right arm", 0, 8, 4, 12, 44, 20},
                  {"left arm", 12, 8, 4, 12, 44, 20, true},
                  {"left leg", 8, 20, 4, 12, 4, 20, true}});
    EXPECT_EQ(host::render::characterView(sheet.scaled(128, 64), CharacterView::Back).size(), QSize(32, 64));
    for (QSize bad : {QSize(64, 48), QSize(32, 32), QSize(100, 100)}) {
        QImage other(bad, QImage::Format_ARGB32);
        other.fill(Qt::red);
        EXPECT_TRUE(host::render::characterView(other, CharacterView::Front).isNull())
            << bad.width() << "x" << bad.height();
    }
}

TEST_F(RenderTest, ASkinDrawnAsACharacterKeepsItsShapeAndSharpPixels) {
    std::filesystem::create_directories(assets);
    ASSERT_TRUE(codedSheet().save(QString::fromStdString(assets + "/skin.png")));
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [
      {"name": "Front", "position": [-270, 0], "size": [400, 400], "image": {"picture": "skin.png", "character": "front"}},
      {"name": "Back", "position": [270, 0], "size": [400, 400], "image": {"picture": "skin.png", "character": "back"}}
    ]}]})");
    const QImage full = render();
    // 400 high holds 12 device pixels per skin pixel (384 of the 400), centred: x 174..366, y 768..1152.
    const QColor headFrontTopLeft(8 * 4, 8 * 4, 200), headBackTopLeft(24 * 4, 8 * 4, 200);
    EXPECT_TRUE(near(full.pixelColor(222, 768), headFrontTopLeft)) << full.pixelColor(222, 768).name().toStdString();
    EXPECT_TRUE(near(full.pixelColor(222 + 11, 768 + 11), headFrontTopLeft)) << "one skin pixel is 12 device pixels";
    EXPECT_TRUE(near(full.pixelColor(222 + 12, 768), QColor(9 * 4, 8 * 4, 200))) << "and the next one is sharp";
    EXPECT_TRUE(near(full.pixelColor(174 + 1, 768 + 1), Qt::black)) << "beside the head, the background";
    EXPECT_TRUE(near(full.pixelColor(540 + 222, 768), headBackTopLeft));
}

TEST(PngFile, ReadsEveryShippedPictureAsTheToolkitDoesAndTurnsDownWhatIsNotAPng) {
    host::render::ensureGuiApplication();
    int pictures = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(BREVOX_SOURCE_DIR "/assets")) {
        if (f.path().extension() != ".png") continue;
        ++pictures;
        const QImage ours = host::render::readPngFile(f.path().string());
        const QImage qt = QImage(QString::fromStdString(f.path().string()), "png")
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(ours.isNull()) << f.path();
        EXPECT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(ours == qt) << f.path();
    }
    EXPECT_GT(pictures, 10);

    // Translucent, palette and grey pictures, as other tools write them.
    const std::string dir = testing_support::makeTempDir("brevox-png");
    QImage rgba(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) rgba.setPixel(x, y, qRgba(x * 30, y * 50, 200, (x * 37 + y * 11) % 256));
    for (const auto& [name, image] :
         std::vector<std::pair<const char*, QImage>>{{"rgba.png", rgba},
                                                     {"palette.png", rgba.convertToFormat(QImage::Format_Indexed8)},
                                                     {"grey.png", rgba.convertToFormat(QImage::Format_Grayscale8)}}) {
        const std::string path = dir + "/" + name;
        ASSERT_TRUE(image.save(QString::fromStdString(path)));
        const QImage qt = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(host::render::readPngFile(path) == qt) << name;
    }

    // Not a PNG, cut short, or missing: a null image, which the renderer hands to the toolkit.
    {
        std::ofstream(dir + "/text.png") << "not a picture";
        QFile::copy(QString::fromStdString(dir + "/rgba.png"), QString::fromStdString(dir + "/short.png"));
        std::filesystem::resize_file(dir + "/short.png", 40);
    }
    for (const char* name : {"text.png", "short.png", "missing.png"})
        EXPECT_TRUE(host::render::readPngFile(dir + "/" + name).isNull()) << name;
    std::filesystem::remove_all(dir);
}

// A world's icon is a JPEG from a file of the user's: read through libjpeg as the toolkit reads it,
// and anything damaged, cut short or too large is no picture, never a crash.
TEST(JpegFile, ReadsAWorldIconAsTheToolkitDoesAndTurnsDownDamagedOnes) {
    host::render::ensureGuiApplication();
    const std::string icon = BREVOX_SOURCE_DIR "/tests/fixtures/packs/world_icon.jpeg";
    const QImage ours = host::render::readJpegFile(icon);
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.size(), QSize(320, 180));
    EXPECT_EQ(ours.format(), QImage::Format_ARGB32_Premultiplied);
    const QImage qt = QImage(QString::fromStdString(icon), "jpeg");
    ASSERT_FALSE(qt.isNull()) << "the toolkit reads the icon too";
    int off = 0;
    for (int y = 0; y < 180; y += 7)
        for (int x = 0; x < 320; x += 7) {
            const QColor a = ours.pixelColor(x, y), b = qt.pixelColor(x, y);
            off += std::abs(a.red() - b.red()) > 3 || std::abs(a.green() - b.green()) > 3 ||
                   std::abs(a.blue() - b.blue()) > 3;
        }
    EXPECT_EQ(off, 0);
    EXPECT_TRUE(host::render::readPictureFile(icon) == ours) << "taken by its content";
    EXPECT_FALSE(host::render::readPictureFile(BREVOX_SOURCE_DIR "/assets/images/world_default.png").isNull());

    const std::string dir = testing_support::makeTempDir("brevox-jpeg");
    std::string bytes;
    {
        std::ifstream in(icon, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const char* name, const std::string& content) {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
        return dir + "/" + name;
    };
    // The frame header's height and width: 60000 by 60000 asks for 14 GB.
    std::string huge = bytes;
    const auto sof = huge.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    huge[sof + 5] = huge[sof + 7] = '\xEA', huge[sof + 6] = huge[sof + 8] = '\x60';
    std::string noisy = bytes;
    for (std::size_t i = bytes.size() / 2; i < bytes.size() - 2; i += 3) noisy[i] = static_cast<char>(i * 7);
    for (const auto& [name, content] :
         std::vector<std::pair<const char*, std::string>>{{"text.jpeg", "not a picture"},
                                                          {"header.jpeg", bytes.substr(0, 2)},
                                                          {"cut.jpeg", bytes.substr(0, 300)},
                                                          {"huge.jpeg", huge},
                                                          {"large.jpeg", bytes + std::string(17u << 20, '\0')}}) {
        EXPECT_TRUE(host::render::readPictureFile(write(name, content)).isNull()) << name;
    }
    // Damaged data inside a whole header still decodes to something of the right size, or nothing.
    const QImage damaged = host::render::readJpegFile(write("noisy.jpeg", noisy));
    EXPECT_TRUE(damaged.isNull() || damaged.size() == QSize(320, 180));
    EXPECT_TRUE(host::render::readPictureFile(dir + "/missing.jpeg").isNull());
    std::filesystem::remove_all(dir);
}

// Pictures from outside that cost too much are turned down: a progressive JPEG whose last scan is
// repeated two thousand times (each scan a pass over the whole picture), and a PNG named like a
// world's icon that would take 100 MB decoded. A real progressive picture still reads.
TEST(JpegFile, PicturesFromOutsideThatCostTooMuchAreTurnedDown) {
    host::render::ensureGuiApplication();
    const std::string dir = testing_support::makeTempDir("brevox-costly");
    // Large and plain: each scan is a few bytes that cover every block of the picture.
    QImage source(2048, 2048, QImage::Format_RGB32);
    source.fill(qRgb(40, 120, 60));
    const std::string progressive = dir + "/progressive.jpeg";
    {
        QImageWriter writer(QString::fromStdString(progressive), "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(source));
    }
    std::string bytes;
    {
        std::ifstream in(progressive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(bytes.find("\xFF\xC2"), std::string::npos) << "a progressive picture";
    EXPECT_EQ(host::render::readPictureFile(progressive).size(), QSize(2048, 2048));
    const std::size_t lastScan = bytes.rfind("\xFF\xDA"), end = bytes.rfind("\xFF\xD9");
    ASSERT_TRUE(lastScan != std::string::npos && end != std::string::npos && lastScan < end);
    std::string repeated = bytes.substr(0, end);
    for (int i = 0; i < 2000; ++i) repeated += bytes.substr(lastScan, end - lastScan);
    repeated += "\xFF\xD9";
    EXPECT_LT(repeated.size(), 1u << 20) << "a small file";
    const std::string scans = dir + "/world_icon.jpeg";
    std::ofstream(scans, std::ios::binary) << repeated;
    EXPECT_TRUE(host::render::readPictureFile(scans).isNull());

    const std::string png = dir + "/icon/world_icon.jpeg";
    std::filesystem::create_directories(dir + "/icon");
    QImage wide(5000, 5000, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    ASSERT_TRUE(wide.save(QString::fromStdString(png), "png"));
    EXPECT_LT(std::filesystem::file_size(png), 1u << 20);
    EXPECT_TRUE(host::render::readPictureFile(png).isNull());
    std::filesystem::remove_all(dir);
}

// The window decodes a picture from outside on a worker: the frame that first asks for it is drawn
// at once without it, and a later frame, once it is decoded, draws it.
TEST_F(RenderTest, APictureFromOutsideDecodedAsideIsDrawnOnceItIsReady) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"}, "children": [
      {"name": "Icon", "size": [400, 400], "image": {"color": "#FFFFFF"}}]}]})");
    const std::string icon = BREVOX_SOURCE_DIR "/tests/fixtures/packs/world_icon.jpeg";
    eng->scene()->find("Canvas/Icon")->image()->file = icon;
    renderer = std::make_unique<host::render::SceneRenderer>(*eng);
    renderer->decodeFilePicturesAside(true);
    const QColor black(0, 0, 0);
    EXPECT_TRUE(near(render().pixelColor(540, 960), black)) << "not yet decoded: nothing in its place";
    for (int i = 0; i < 5000 && renderer->filePicturesDecoded() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(renderer->filePicturesDecoded(), 1u);
    const QImage drawn = render();
    EXPECT_FALSE(near(drawn.pixelColor(540, 960), black)) << "the icon, decoded";
    EXPECT_EQ(renderer->filePicturesDecoded(), 1u) << "decoded once";
}

// At a larger text scale a label's box grows down to hold its text and what stands below it moves
// down by as much; a card behind them grows with them; nothing moves at 100%, and a text that
// changes back puts the boxes back.
TEST_F(RenderTest, AtALargerTextScaleBoxesGrowForTheirTextsAndWhatIsBelowMovesDown) {
    const std::string scene = R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#000000"},
      "children": [{"name": "Screen", "size": [1080, 1920], "children": [
      {"name": "Card", "position": [0, 400], "size": [900, 600], "image": {"color": "#FFFFFF"}},
      {"name": "Title", "position": [0, 600], "size": [800, 100],
       "label": {"text": "A title", "size": 60, "color": "#000000"}},
      {"name": "Button", "position": [0, 450], "size": [600, 120], "button": {},
       "children": [{"name": "Text", "size": [600, 120], "label": {"text": "Press", "size": 60, "color": "#000000"}}]},
      {"name": "Side", "position": [-500, 600], "size": [60, 60], "image": {"color": "#FF0000"}},
      {"name": "Below", "position": [0, 300], "size": [600, 100], "image": {"color": "#00FF00"}}]}]}]})";
    for (int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        renderer.reset();
        engine::EngineConfig cfg;
        cfg.textScale = float(percent) / 100;
        startWith(scene, cfg);
        engine::Scene& s = *eng->scene();
        auto rect = [&](const char* path) { return host::render::rectOf(*s.find(path)); };
        const QRectF title = rect("Canvas/Screen/Title"), button = rect("Canvas/Screen/Button"),
                     below = rect("Canvas/Screen/Below"), card = rect("Canvas/Screen/Card"),
                     side = rect("Canvas/Screen/Side");
        render();
        if (percent == 100) {
            EXPECT_EQ(rect("Canvas/Screen/Title"), title);
            EXPECT_EQ(rect("Canvas/Screen/Button"), button);
            EXPECT_EQ(rect("Canvas/Screen/Below"), below);
            EXPECT_EQ(rect("Canvas/Screen/Card"), card);
            continue;
        }
        const double grown = rect("Canvas/Screen/Title").height() - title.height();
        EXPECT_GT(grown, 30) << "the title's box holds a line at twice the size";
        EXPECT_EQ(rect("Canvas/Screen/Title").top(), title.top()) << "its top stays";
        EXPECT_NEAR(rect("Canvas/Screen/Button").top() - button.top(), grown, 1)
            << "the button below moves down as much";
        const double buttonGrown = rect("Canvas/Screen/Button").height() - button.height();
        EXPECT_GT(buttonGrown, 0) << "the button grows with its text";
        EXPECT_NEAR(rect("Canvas/Screen/Button/Text").top(), rect("Canvas/Screen/Button").top(), 1);
        EXPECT_NEAR(rect("Canvas/Screen/Below").top() - below.top(), grown + buttonGrown, 1);
        EXPECT_EQ(rect("Canvas/Screen/Side"), side) << "what stands beside does not move";
        EXPECT_EQ(rect("Canvas/Screen/Card").top(), card.top());
        EXPECT_NEAR(rect("Canvas/Screen/Card").bottom() - card.bottom(),
                    rect("Canvas/Screen/Below").bottom() - below.bottom(), 1)
            << "the card keeps its margin under what it holds";
        EXPECT_NEAR(renderer->fitOf(*s.find("Canvas/Screen/Title")->label()).scale, 2, 0.01);
        // A text that no longer needs the room gives it back.
        s.find("Canvas/Screen/Title")->label()->setText("");
        s.find("Canvas/Screen/Button/Text")->label()->setText("");
        render();
        EXPECT_EQ(rect("Canvas/Screen/Title"), title);
        EXPECT_EQ(rect("Canvas/Screen/Button"), button);
        EXPECT_EQ(rect("Canvas/Screen/Below"), below);
        EXPECT_EQ(rect("Canvas/Screen/Card"), card);
    }
}

namespace {

// A picture of the user's (a world's icon, 16:9 here) keeps its shape in a rect of another shape: it
// is drawn whole in the rect's middle, and what the rect has left over shows what is behind.
TEST_F(RenderTest, AUsersPictureKeepsItsShapeInARectOfAnotherShape) {
    QImage icon(320, 180, QImage::Format_ARGB32);
    icon.fill(Qt::white);
    const std::string file = assets + "/world_icon.png";
    ASSERT_TRUE(icon.save(QString::fromStdString(file)));
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "image": {"color": "#102030"}, "children": [
      {"name": "Square", "position": [0, 400], "size": [480, 480], "image": {}},
      {"name": "Flat", "position": [0, -400], "size": [800, 200], "image": {}}]}]})");
    eng->scene()->find("Canvas/Square")->image()->file = file;
    eng->scene()->find("Canvas/Flat")->image()->file = file;
    const QImage img = render();
    const QColor bg(0x10, 0x20, 0x30);
    // The square: 480 by 270 across its middle (y 560 in the image), nothing above and below that.
    EXPECT_TRUE(near(img.pixelColor(540, 560), Qt::white));
    EXPECT_TRUE(near(img.pixelColor(540, 560 - 120), Qt::white));
    EXPECT_TRUE(near(img.pixelColor(540, 560 - 200), bg)) << "stretched to the rect's height";
    EXPECT_TRUE(near(img.pixelColor(540, 560 + 200), bg));
    // The flat rect: 356 by 200 in its middle (y 1360), nothing at its sides.
    EXPECT_TRUE(near(img.pixelColor(540 + 160, 1360), Qt::white));
    EXPECT_TRUE(near(img.pixelColor(540 + 300, 1360), bg)) << "stretched to the rect's width";
    EXPECT_TRUE(near(img.pixelColor(540 - 300, 1360), bg));
}

}  // namespace
