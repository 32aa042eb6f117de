// The text-scale layout, rule by rule, on scenes of a few objects and a measure of plain arithmetic
// (no fonts): a text takes one line of its size at the scale, and as many more as its width at that
// scale needs across its box.
#include "engine/text_room.h"

#include <cmath>

#include "engine/scene_space.h"
#include "engine_test_support.h"
#include "platform/scene.h"

using testing_support::EngineTest;

namespace {

// Each character is half the text's size wide; a line is the text's size high.
struct Arithmetic final : engine::TextMeasure {
    engine::TextExtent extentAt(const TextLabel& l, double width, double scale) override {
        const double size = l.fontSize * scale, across = double(l.text().size()) * size / 2;
        const double lines = l.wrap && across > width ? std::ceil(across / width) : 1;
        return {lines * size, std::min(across, width)};
    }
};

class TextRoomTest : public EngineTest {
protected:
    // The scene's objects are children of one screen, Canvas/Screen; `extra` goes beside the screen.
    void build(const std::string& objects, const std::string& extra = "") {
        startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
          {"name": "Screen", "size": [1080, 1920], "children": [)" +
                  objects + "]}" + (extra.empty() ? "" : ", " + extra) + "]}]}");
    }
    void arrange(double scale) { room.arrange(*eng->scene(), scale, engine::kReachableBottom, measure); }
    engine::SceneRect at(const std::string& path) {
        return engine::rectOf(
            *eng->scene()->find(path.find('/') == std::string::npos ? "Canvas/Screen/" + path : path));
    }
    engine::TextRoom room;
    Arithmetic measure;
};

// A text of 20 characters at size 50: 500 units across at 1, 1000 at 2.
const char* kText = R"("label": {"text": "twenty characters...", "size": 50, "wrap": true, "color": "#000000"})";

std::string text(const char* name, int y, int width = 800, int height = 60) {
    return R"({"name": ")" + std::string(name) + R"(", "position": [0, )" + std::to_string(y) + R"(], "size": [)" +
           std::to_string(width) + ", " + std::to_string(height) + "], " + kText + "}";
}

TEST_F(TextRoomTest, ATextsBoxGrowsDownItsTopStayingAndWhatIsBelowMovesDownAsMuch) {
    build(text("Title", 600) + R"(, {"name": "Below", "position": [0, 400], "size": [600, 100], "image": {}},
      {"name": "Beside", "position": [-500, 600], "size": [60, 60], "image": {}})");
    const engine::SceneRect title = at("Title"), below = at("Below"), beside = at("Beside");
    arrange(1);
    EXPECT_EQ(at("Title").height, title.height) << "nothing moves at the default scale";
    arrange(2);
    // 1000 units across an 800 box: two lines of 100.
    EXPECT_DOUBLE_EQ(at("Title").height, 200);
    EXPECT_DOUBLE_EQ(at("Title").top(), title.top());
    EXPECT_DOUBLE_EQ(at("Below").top() - below.top(), 140);
    EXPECT_DOUBLE_EQ(at("Beside").top(), beside.top()) << "what stands beside does not move";
    // A text that needs no more room gives it back.
    eng->scene()->find("Canvas/Screen/Title")->label()->setText("");
    arrange(2);
    EXPECT_DOUBLE_EQ(at("Title").height, title.height);
    EXPECT_DOUBLE_EQ(at("Below").top(), below.top());
}

TEST_F(TextRoomTest, ButtonsOfOneSizeSideBySideGrowToTheTallestWithWhatFillsThem) {
    build(R"({"name": "Left", "position": [-250, 0], "size": [400, 120], "button": {}, "image": {}, "children": [
        {"name": "Label", "size": [400, 120], "label": {"text": "Go", "size": 50, "color": "#000000"}}]},
      {"name": "Right", "position": [250, 0], "size": [400, 120], "button": {}, "image": {}, "children": [
        {"name": "Label", "size": [400, 120], )" +
          std::string(kText) + "}]}");
    arrange(2);
    // The right one's text: 1000 across 400, three lines of 100.
    EXPECT_DOUBLE_EQ(at("Right").height, 300);
    EXPECT_DOUBLE_EQ(at("Left").height, 300) << "the row stays one size";
    EXPECT_DOUBLE_EQ(at("Canvas/Screen/Left/Label").height, 300) << "with the label that fills it";
    EXPECT_DOUBLE_EQ(at("Left").top(), at("Right").top());
}

// Links in two rows of one size, the second under the first (the policy's): the rows stay one grid.
// A single button under a row is no grid and keeps its own height.
TEST_F(TextRoomTest, RowsOfButtonsOfOneSizeOneUnderTheOtherGrowAsOneGrid) {
    auto link = [](const char* name, int x, int y, const char* text) {
        return R"({"name": ")" + std::string(name) + R"(", "position": [)" + std::to_string(x) + ", " +
               std::to_string(y) + R"(], "size": [300, 100], "button": {}, "image": {}, "children": [
          {"name": "Label", "size": [300, 100], "label": {"text": ")" +
               text + R"(", "size": 40, "wrap": true, "color": "#000000"}}]})";
    };
    build(link("A", -320, 0, "Google") + "," + link("B", 0, 0, "Twenty characters...") + "," +
          link("C", 320, 0, "AdMob") + "," + link("D", -160, -110, "Velto") + "," + link("E", 160, -110, "Other") +
          "," + link("Alone", 0, -400, "Back"));
    arrange(2);
    // B's text: 800 across 300, three lines of 80.
    EXPECT_DOUBLE_EQ(at("B").height, 240);
    for (const char* name : {"A", "C", "D", "E"}) EXPECT_DOUBLE_EQ(at(name).height, 240) << name;
    EXPECT_GE(at("D").top(), at("B").bottom()) << "the second row moves down under the first";
    EXPECT_DOUBLE_EQ(at("Alone").height, 100);
}

TEST_F(TextRoomTest, APlateNarrowerThanItsTextsBoxWidensWithTheLinesAndGrowsDownWithThem) {
    build(R"({"name": "Plate", "position": [0, 600], "size": [540, 80], "image": {"color": "#000000"}},)" +
          text("Title", 600, 1000, 60));
    arrange(2);
    // 500 across at 1 in a plate of 540 (20 of margin each side); 1000 across at 2 fills the box.
    EXPECT_DOUBLE_EQ(at("Plate").width, 1000);
    EXPECT_DOUBLE_EQ(at("Plate").height - 80, at("Title").height - 60);
}

TEST_F(TextRoomTest, ChildrenInARowBelowAGrownTextMoveDownTogether) {
    build(text("Title", 600, 500) + R"(, {"name": "A", "position": [-200, 400], "size": [200, 100], "image": {}},
      {"name": "B", "position": [300, 400], "size": [200, 100], "image": {}})");
    const engine::SceneRect b = at("B");
    arrange(2);
    EXPECT_GT(at("A").top() - b.top(), 0) << "A lies under the title";
    EXPECT_DOUBLE_EQ(at("B").top(), at("A").top()) << "B, level with A though not under the title, goes with it";
}

TEST_F(TextRoomTest, ACardThatEnclosesItsSiblingsGrowsKeepingItsMarginUnderTheLowest) {
    build(R"({"name": "Card", "position": [0, 500], "size": [900, 400], "image": {"color": "#FFFFFF"}},)" +
          text("Title", 600) + R"(, {"name": "Ok", "position": [0, 400], "size": [400, 100], "button": {}})");
    const engine::SceneRect card = at("Card"), ok = at("Ok");
    arrange(2);
    EXPECT_DOUBLE_EQ(at("Card").top(), card.top());
    EXPECT_DOUBLE_EQ(at("Card").bottom() - at("Ok").bottom(), card.bottom() - ok.bottom());
}

TEST_F(TextRoomTest, AHeadingStandingOnItsPicturePushesThePictureAndWhatIsBelowItDown) {
    build(R"({"name": "Preview", "position": [0, 300], "size": [800, 400], "image": {}, "children": [
        {"name": "Name", "position": [0, 230], "size": [800, 60], )" +
          std::string(kText) + R"(}]},
      {"name": "Under", "position": [0, -100], "size": [800, 100], "image": {}})");
    const engine::SceneRect name = at("Canvas/Screen/Preview/Name"), preview = at("Preview"), under = at("Under");
    arrange(2);
    const double grew = at("Canvas/Screen/Preview/Name").height - name.height;
    EXPECT_GT(grew, 0);
    EXPECT_DOUBLE_EQ(at("Canvas/Screen/Preview/Name").top(), name.top()) << "the heading keeps its top";
    EXPECT_DOUBLE_EQ(at("Preview").top() - preview.top(), grew) << "its picture moves down under it";
    EXPECT_DOUBLE_EQ(at("Under").top() - under.top(), grew);
}

TEST_F(TextRoomTest, ABareGroupGrowsByAsMuchAsItsContentMovedDown) {
    build(R"({"name": "Group", "position": [0, 300], "size": [800, 300], "children": [)" + text("Title", 100) +
          R"(, {"name": "Under", "position": [0, -100], "size": [800, 100], "image": {}}]})");
    const engine::SceneRect group = at("Group");
    arrange(2);
    EXPECT_DOUBLE_EQ(at("Group").top(), group.top());
    EXPECT_DOUBLE_EQ(at("Group").height - group.height, 140);
}

TEST_F(TextRoomTest, AScreenWhoseContentGrowsUnderTheBannerScrollsByTheOverflowAndAMargin) {
    build(text("Low", -700, 800, 60));  // its bottom at 1690, 60 above the banner's top
    arrange(2);
    // Grown by 140: its bottom at 1830, 80 under the banner.
    EXPECT_FLOAT_EQ(eng->scene()->find("Canvas/Screen")->scrollRange, 80 + engine::TextRoom::kScrollMargin);
    arrange(1);
    EXPECT_FLOAT_EQ(eng->scene()->find("Canvas/Screen")->scrollRange, 0);
}

// Toasts stand over the screens, each a plate with its text beside it.
TEST_F(TextRoomTest, AToastsPlateGrowsWithItsWrappedTextAndAToastBelowMovesUnderIt) {
    build("", R"({"name": "Plate", "position": [0, 720], "size": [900, 140], "image": {"color": "#222222"}},
      {"name": "Text", "position": [0, 720], "size": [860, 120], "announce": true,)" +
                  std::string(kText) + R"(},
      {"name": "Plate2", "position": [0, 560], "size": [900, 140], "image": {"color": "#222222"}},
      {"name": "Text2", "position": [0, 560], "size": [860, 120], "announce": true,)" +
                  std::string(kText) + "}");
    const engine::SceneRect plate = at("Canvas/Plate"), text1 = at("Canvas/Text");
    arrange(2);
    // 1000 across 860: two lines of 100, 80 more than the box had.
    EXPECT_DOUBLE_EQ(at("Canvas/Text").height, 200);
    EXPECT_DOUBLE_EQ(at("Canvas/Plate").top(), plate.top());
    EXPECT_DOUBLE_EQ(at("Canvas/Plate").bottom() - at("Canvas/Text").bottom(), plate.bottom() - text1.bottom())
        << "the plate keeps its margin under the text";
    EXPECT_GE(at("Canvas/Plate2").top(), at("Canvas/Plate").bottom()) << "two toasts never overlap";
    EXPECT_DOUBLE_EQ(at("Canvas/Plate2").bottom() - at("Canvas/Text2").bottom(), plate.bottom() - text1.bottom());
}

}  // namespace
