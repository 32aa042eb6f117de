// The install progress panels: the count, the relabelled button, the rating prompt of the main
// variant and the follow-up scene of each class.
#include "addons/LoadFile.h"
#include "engine_test_support.h"
#include "platform/registry.h"
#include "platform/scene.h"

using testing_support::EngineTest;
using testing_support::writeText;

namespace {

std::string panelScene(const std::string& type) {
    return R"({"objects": [{"name": "Panel", "components": [{"type": ")" + type + R"(", "fields": {
        "loadingImage": "Panel/Bar", "loadingText": "Panel/Percent", "btnText": "Panel/Button/Text",
        "btnInstall": "Panel/Button", "Rat": "Panel/Rat", "grey": "Panel/Grey"}}],
      "children": [
        {"name": "Bar", "image": {"fill": 0}}, {"name": "Percent", "label": {"text": "0%"}},
        {"name": "Button", "button": {}, "children": [{"name": "Text", "label": {"text": "Start"}}]},
        {"name": "Grey", "active": false, "image": {}}, {"name": "Rat", "active": false, "image": {}}]}]})";
}

struct Variant {
    const char* type;
    int nextScene;
    bool rating;
    bool* counted;
    const char* finalLabel;  // what the button says once counted: what the next press does
};

class InstallProgressTest : public EngineTest {
protected:
    void open(const Variant& v, engine::EngineConfig cfg = {}) {
        writeText(
            assets + "/scenes/scenes.json",
            R"({"scenes": {"0": "panel.json", "1": "panel.json", "11": "next.json", "16": "next.json", "21": "next.json"}})");
        writeText(assets + "/scenes/panel.json", panelScene(v.type));
        writeText(assets + "/scenes/next.json", R"({"objects": [{"name": "Next"}]})");
        make(cfg);
        ASSERT_TRUE(eng->start(0));
        frames(1);
    }
    void press() {
        auto* c = eng->scene()->find("Panel")->components().at(0);
        Registry::instance().find(c->typeName())->ops.at("LoadingFile").call(c, {});
    }
    SceneObject* at(const char* path) const { return eng->scene()->find(path); }
    std::string percent() const { return at("Panel/Percent")->label()->text(); }
    float fill() const { return at("Panel/Bar")->image()->fillAmount(); }
    std::string button() const { return at("Panel/Button/Text")->label()->text(); }
};

// The game setup check lists the packs and installs nothing: its button does not say Install; nor does
// the add-on's guide, whose next scene says where the add-on stands and how to install it.
const Variant kVariants[] = {{"LoadFile", 11, true, &LoadFile::A, "What to do next"},
                             {"LoadFileMC_2", 16, false, &LoadFileMC_2::A, "Install"},
                             {"LoadFileMC_3", 21, false, &LoadFileMC_3::A, "See my packs"}};

TEST_F(InstallProgressTest, AFirstPressCountsToOneHundredInFiveSecondsThenALaterPressLoadsTheNextScene) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.type);
        Registry::instance().resetClassState();
        m_nextFrame = 0;
        open(v);
        press();
        frames(49);
        EXPECT_EQ(percent(), "0%");  // nothing before the first wait is over
        EXPECT_EQ(fill(), 0.0f);
        frames(1);
        EXPECT_EQ(percent(), "1%");
        EXPECT_EQ(fill(), 0.01f);
        // Every step from 1% to 100% is shown, in order.
        std::vector<std::string> seen{percent()};
        for (int f = 0; f < 5000 && !*v.counted; ++f) {
            frames(1);
            if (percent() != seen.back()) seen.push_back(percent());
        }
        ASSERT_EQ(seen.size(), 100u);
        EXPECT_EQ(seen.back(), "100%");
        EXPECT_EQ(seen[41], "42%");
        EXPECT_EQ(fill(), 0.99999934f);
        EXPECT_EQ(button(), v.finalLabel);
        EXPECT_TRUE(*v.counted);
        EXPECT_EQ(eng->now(), 5000000);  // pressed at 0: 100 waits of 0.05 s
        EXPECT_EQ(at("Panel/Rat")->activeSelf(), v.rating);
        EXPECT_EQ(at("Panel/Grey")->activeSelf(), v.rating);

        press();
        frames(1);
        EXPECT_EQ(eng->scene()->index(), v.nextScene);
        eng.reset();
    }
}

TEST_F(InstallProgressTest, TheButtonEndsInTheDisplayLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"ru", "Установить"},  {"es", "Instalar"}, {"pt", "Instale"},
                                                         {"ar", "تثبيت"},       {"en", "Install"},  {"uk", "Install"},
                                                         {"unknown", "Install"}};
    for (const auto& [lang, text] : cases) {
        SCOPED_TRACE(lang);
        Registry::instance().resetClassState();
        m_nextFrame = 0;
        engine::EngineConfig cfg;
        cfg.language = lang;
        open(kVariants[1], cfg);
        press();
        frames(5100);
        EXPECT_EQ(button(), text);
        eng.reset();
    }
}

TEST_F(InstallProgressTest, ASecondPressDuringACountRunsASecondCountAlongside) {
    open(kVariants[0]);
    press();
    frames(1000);
    press();
    frames(4060);
    // The first count is over: flag set, prompt shown; the second goes on writing the label.
    EXPECT_TRUE(LoadFile::A);
    EXPECT_TRUE(at("Panel/Rat")->activeSelf());
    EXPECT_EQ(percent(), "81%");
    at("Panel/Rat")->setActive(false);
    at("Panel/Button/Text")->label()->setText("Start");
    frames(1000);
    EXPECT_EQ(percent(), "100%");
    EXPECT_EQ(button(), "What to do next");
    EXPECT_TRUE(at("Panel/Rat")->activeSelf());
}

TEST_F(InstallProgressTest, EachClassKeepsItsOwnFlagAcrossScenes) {
    open(kVariants[0]);
    press();
    frames(5100);
    EXPECT_TRUE(LoadFile::A);
    EXPECT_FALSE(LoadFileMC_2::A);
    EXPECT_FALSE(LoadFileMC_3::A);

    // Another panel of the same class, in a newly loaded scene, goes straight to the next scene.
    ASSERT_TRUE(eng->loadSceneNow(1));
    press();
    frames(1);
    EXPECT_EQ(eng->scene()->index(), 11);
}

TEST(LoadFileMC_1, HasNothingToSetOrCall) {
    const TypeDesc* d = Registry::instance().find("LoadFileMC_1");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->fields.empty());
    EXPECT_TRUE(d->ops.empty());
    EXPECT_TRUE(d->routines.empty());
}

}  // namespace
