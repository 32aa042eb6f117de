// The configuration record: the forms of its content and identifiers, and that a test can undo a change.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "config/Script.h"
#include "platform/registry.h"

namespace {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) throw std::runtime_error("not UTF-8");
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 0x2) throw std::runtime_error("not UTF-8");
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool isLatinLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}
bool isCyrillic(char32_t c) {
    return c >= 0x400 && c <= 0x4FF;
}
bool isArabic(char32_t c) {
    return (c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F);
}
bool isLetter(char32_t c) {
    return isLatinLetter(c) || isCyrillic(c) || (isArabic(c) && c != 0x60C && c != 0x61B && c != 0x61F);
}

enum class Writing { Latin, Cyrillic, Arabic };

struct Description {
    const char* field;
    const std::string* text;
    Writing script;
    const std::string* name;  // the entry's name, inline in the Arabic text
};

std::vector<Description> descriptions() {
    std::vector<Description> d;
    const std::string* names[3] = {&Script::name1, &Script::name2, &Script::name3};
    const std::string* rows[3][5] = {
        {&Script::AboutModeEN1, &Script::AboutModeRU1, &Script::AboutModeSpanish1, &Script::AboutModePortuguese1,
         &Script::AboutModeArabic1},
        {&Script::AboutModeEN2, &Script::AboutModeRU2, &Script::AboutModeSpanish2, &Script::AboutModePortuguese2,
         &Script::AboutModeArabic2},
        {&Script::AboutModeEN3, &Script::AboutModeRU3, &Script::AboutModeSpanish3, &Script::AboutModePortuguese3,
         &Script::AboutModeArabic3},
    };
    const char* langs[5] = {"EN", "RU", "Spanish", "Portuguese", "Arabic"};
    const Writing scripts[5] = {Writing::Latin, Writing::Cyrillic, Writing::Latin, Writing::Latin, Writing::Arabic};
    static std::vector<std::string> fieldNames;
    fieldNames.clear();
    for (int e = 0; e < 3; ++e)
        for (int l = 0; l < 5; ++l) fieldNames.push_back(std::string("AboutMode") + langs[l] + std::to_string(e + 1));
    for (int e = 0; e < 3; ++e)
        for (int l = 0; l < 5; ++l)
            d.push_back({fieldNames[static_cast<std::size_t>(e * 5 + l)].c_str(), rows[e][l], scripts[l], names[e]});
    return d;
}

}  // namespace

TEST(ScriptRecord, EveryDescriptionIsOnePlainParagraphOfTheRightLengthAndScript) {
    std::vector<std::string> seen;
    for (const Description& d : descriptions()) {
        SCOPED_TRACE(d.field);
        const std::string& text = *d.text;
        const std::u32string cps = decodeUtf8(text);
        EXPECT_GE(cps.size(), 230u);
        EXPECT_LE(cps.size(), 330u);
        EXPECT_EQ(text.find_first_of("\n\r\t<>"), std::string::npos) << "a line break or markup";
        EXPECT_EQ(text.find("  "), std::string::npos);
        EXPECT_FALSE(text.empty() || text.front() == ' ' || text.back() == ' ');

        std::u32string rest = cps;
        if (d.script == Writing::Arabic) {
            // The add-on's own Latin-letter name stands inline; everything else is Arabic.
            const std::u32string name = decodeUtf8(*d.name);
            const auto at = rest.find(name);
            ASSERT_NE(at, std::u32string::npos) << "the add-on's name is missing";
            rest.erase(at, name.size());
        }
        int letters = 0;
        for (char32_t c : rest) {
            if (!isLetter(c)) continue;
            ++letters;
            switch (d.script) {
                case Writing::Latin:
                    EXPECT_TRUE(isLatinLetter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
                    break;
                case Writing::Cyrillic:
                    EXPECT_TRUE(isCyrillic(c)) << "U+" << std::hex << static_cast<unsigned>(c);
                    break;
                case Writing::Arabic:
                    EXPECT_TRUE(isArabic(c)) << "U+" << std::hex << static_cast<unsigned>(c);
                    break;
            }
        }
        EXPECT_GT(letters, 150);
        for (const std::string& other : seen) EXPECT_NE(other, text) << "two descriptions are the same";
        seen.push_back(text);
    }
}

TEST(ScriptRecord, NamesAreShortAndTheFirstIsTheAppsDisplayName) {
    EXPECT_EQ(Script::name1, "Brevox Add-ons");
    for (const std::string* n : {&Script::name1, &Script::name2, &Script::name3}) {
        EXPECT_GE(n->size(), 8u);
        EXPECT_LE(n->size(), 24u);
    }
    EXPECT_NE(Script::name1, Script::name2);
    EXPECT_NE(Script::name2, Script::name3);
}

TEST(ScriptRecord, IdentifiersHaveThePublishersForms) {
    const std::regex unit(R"(ca-app-pub-(\d{16})/\d{10})");
    std::smatch banner, inter, reward;
    ASSERT_TRUE(std::regex_match(Script::AdmobBanner, banner, unit));
    ASSERT_TRUE(std::regex_match(Script::AdmobInter, inter, unit));
    ASSERT_TRUE(std::regex_match(Script::AdmobReward, reward, unit));
    EXPECT_EQ(banner[1], inter[1]);
    EXPECT_EQ(banner[1], reward[1]);
    EXPECT_TRUE(std::regex_match(Script::VeltoGameId, std::regex(R"(\d{7})")));
    EXPECT_TRUE(
        std::regex_match(Script::accountURL, std::regex(R"(https://play\.google\.com/store/apps/dev\?id=\d+)")));
    EXPECT_FALSE(Script::VeltoTest);
    EXPECT_FALSE(Script::TEST);
}

TEST(ScriptRecord, ColoursFileNamesAndSkinNames) {
    EXPECT_EQ(Script::ButtonColor, "#D5FF8B");
    EXPECT_EQ(Script::TitleColor, "#FF3E8D");
    EXPECT_EQ(Script::BackColor, "#FFB93D");
    EXPECT_EQ(Script::FileName1, "brevoxpack.mcaddon");
    EXPECT_EQ(Script::FileName2, "brevoxpack2.mcaddon");
    EXPECT_EQ(Script::FileName3, "brevoxpack3.mcpack");
    EXPECT_EQ(Script::BonusName, "brevoxpack4.mcpack");
    // The first skin carries no digit.
    EXPECT_EQ(Script::Skin1, "brevoxskin.png");
    const std::string* skins[8] = {&Script::Skin2, &Script::Skin3, &Script::Skin4, &Script::Skin5,
                                   &Script::Skin6, &Script::Skin7, &Script::Skin8, &Script::Skin9};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(*skins[i], "brevoxskin" + std::to_string(i + 2) + ".png");
}

TEST(ScriptRecord, ResettingClassStateRestoresEveryChangedValue) {
    const std::string en1 = Script::AboutModeEN1;
    Script::ButtonColor = "#nothex";
    Script::name2 = "changed";
    Script::AboutModeEN1 = "";
    Script::TEST = true;
    Script::s = "other";
    Script::Skin4 = "x.png";
    Registry::instance().resetClassState();
    EXPECT_EQ(Script::ButtonColor, "#D5FF8B");
    EXPECT_EQ(Script::name2, "Deepcave Creatures");
    EXPECT_EQ(Script::AboutModeEN1, en1);
    EXPECT_FALSE(Script::TEST);
    EXPECT_EQ(Script::s, "brevoxskin");
    EXPECT_EQ(Script::Skin4, "brevoxskin4.png");
}
