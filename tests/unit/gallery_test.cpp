// The gallery saver of this machine: albums as folders under the pictures folder.
#include "platform/gallery.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine_test_support.h"
#include "platform/types.h"
#include "standins/gallery/folder_gallery.h"
#include "standins/standins.h"

namespace {

namespace fs = std::filesystem;
using standins::FolderGallery;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Gallery : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        make();
        pictures = data + "/Pictures";
        gallery = std::make_unique<FolderGallery>(pictures, *eng);
        png = readBytes(std::string(BREVOX_ASSETS_DIR) + "/brevoxskin8.png");
        otherPng = readBytes(std::string(BREVOX_ASSETS_DIR) + "/brevoxskin9.png");
        ASSERT_FALSE(png.empty());
    }
    struct Outcome {
        bool called = false, success = false;
        std::string path;
    };
    Outcome save(const Bytes& bytes, const std::string& album, const std::string& file) {
        Outcome o;
        const auto result = gallery->SaveImageToGallery(bytes, album, file, [&](bool ok, const std::string& p) {
            o.called = true;
            o.success = ok;
            o.path = p;
        });
        EXPECT_EQ(result, GalleryPermission::Granted);
        return o;
    }
    std::vector<std::string> filesUnder(const std::string& root) {
        std::vector<std::string> r;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             ++it)
            if (it->is_regular_file()) r.push_back(fs::relative(it->path(), root).string());
        std::sort(r.begin(), r.end());
        return r;
    }

    std::string pictures;
    std::unique_ptr<FolderGallery> gallery;
    Bytes png, otherPng;
};

TEST_F(Gallery, StoresThePictureInTheAlbumFolderAndRecordsTheCall) {
    const Outcome o = save(png, "Skins for Minecraft", "brevoxskin8.png");
    const std::string expected = pictures + "/Skins for Minecraft/brevoxskin8.png";
    EXPECT_TRUE(o.called);
    EXPECT_TRUE(o.success);
    EXPECT_EQ(o.path, expected);
    EXPECT_EQ(readBytes(expected), png);
    EXPECT_EQ(filesUnder(pictures), std::vector<std::string>{"Skins for Minecraft/brevoxskin8.png"});
    EXPECT_EQ(events,
              std::vector<std::string>{"gallery Skins for Minecraft/brevoxskin8.png " + std::to_string(png.size())});
    EXPECT_TRUE(logText().empty());
    // No callback is fine too.
    GallerySaver& saver = *gallery;
    EXPECT_EQ(saver.SaveImageToGallery(png, "Other", "a.png"), GalleryPermission::Granted);
    EXPECT_TRUE(fs::exists(pictures + "/Other/a.png"));
}

TEST_F(Gallery, KeepsAPictureOfTheSameNameAndGivesTheNewOneAFreeName) {
    save(png, "Skins for Minecraft", "brevoxskin8.png");
    const Outcome second = save(otherPng, "Skins for Minecraft", "brevoxskin8.png");
    const Outcome third = save(png, "Skins for Minecraft", "brevoxskin8.png");
    const std::string album = pictures + "/Skins for Minecraft/";
    EXPECT_EQ(second.path, album + "brevoxskin8 (1).png");
    EXPECT_EQ(third.path, album + "brevoxskin8 (2).png");
    EXPECT_EQ(readBytes(album + "brevoxskin8.png"), png);
    EXPECT_EQ(readBytes(album + "brevoxskin8 (1).png"), otherPng);
    EXPECT_EQ(filesUnder(pictures).size(), 3u) << "no temporary file is left behind";
    // The event names the file as the caller asked for it.
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "gallery Skins for Minecraft/brevoxskin8.png " + std::to_string(png.size())),
              2);
}

TEST_F(Gallery, RefusesNamesThatCouldLeaveTheAlbum) {
    struct Case {
        std::string album, file;
    };
    const Case cases[] = {
        {"../outside", "x.png"}, {"a/b", "x.png"},       {"..", "x.png"},     {"", "x.png"},
        {"Skins", "../x.png"},   {"Skins", "sub/x.png"}, {"Skins", ".."},     {"Skins", "a\\b.png"},
        {"Skins", ""},           {"/abs", "x.png"},      {"Skins", "x..png"}, {"Skins", "line\nbreak.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.album + " | " + c.file);
        events.clear();
        eng->logHub().clear();
        const Outcome o = save(png, c.album, c.file);
        EXPECT_TRUE(o.called);
        EXPECT_FALSE(o.success);
        EXPECT_EQ(events,
                  std::vector<std::string>{"gallery " + c.album + "/" + c.file + " " + std::to_string(png.size())});
        ASSERT_EQ(eng->logHub().lines().size(), 1u);
        EXPECT_EQ(eng->logHub().lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(eng->logHub().lines()[0].text.find("must be a plain name"), std::string::npos);
    }
    EXPECT_TRUE(filesUnder(data).size() == filesUnder(data + "/storage").size() + 1) << "only prefs.db";
    EXPECT_FALSE(fs::exists(pictures));
}

TEST_F(Gallery, RefusesBytesThatAreNotAPngPicture) {
    Bytes badCrc = png;
    badCrc[17] ^= 0x40;  // a byte of the width: the IHDR CRC no longer matches
    Bytes zeroWidth = png;
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    const Bytes cases[] = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0,
         1,    0,    0,    0,    0, 0,    0,   0,   0,   0,   0, 0, 0, 0, 0, 0},
        Bytes(png.begin(), png.begin() + 8),
        Bytes(png.begin(), png.begin() + 32),
        badCrc,
        zeroWidth,
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        eng->logHub().clear();
        const Outcome o = save(bytes, "Skins for Minecraft", "brevoxskin8.png");
        EXPECT_FALSE(o.success);
        ASSERT_EQ(logText().size(), 1u);
        EXPECT_EQ(logText()[0], "Gallery: Skins for Minecraft/brevoxskin8.png not saved: the " +
                                    std::to_string(bytes.size()) + " bytes are not a PNG picture");
    }
    EXPECT_TRUE(filesUnder(pictures).empty());
    EXPECT_EQ(events.size(), std::size(cases));
}

TEST_F(Gallery, AlternativeNamesKeepTheExtension) {
    EXPECT_EQ(standins::alternativeName("brevoxskin8.png", 1), "brevoxskin8 (1).png");
    EXPECT_EQ(standins::alternativeName("a.b.png", 12), "a.b (12).png");
    EXPECT_EQ(standins::alternativeName("noext", 2), "noext (2)");
    EXPECT_EQ(standins::alternativeName(".hidden", 1), ".hidden (1)");
}

TEST_F(Gallery, HeadlessRunsAndAGivenDataFolderKeepTheAlbumsInsideIt) {
    struct Case {
        bool headless;
        bool dataGiven;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    const Case cases[] = {
        {true, false, "/srv/pics", "/home/u", data + "/Pictures"},
        {false, false, "/srv/pics", "/home/u", "/srv/pics"},
        {false, false, nullptr, "/home/u", "/home/u/Pictures"},
        {false, true, "/srv/pics", "/home/u", data + "/Pictures"},
    };
    for (const auto& c : cases) {
        c.xdg ? ::setenv("XDG_PICTURES_DIR", c.xdg, 1) : ::unsetenv("XDG_PICTURES_DIR");
        ::setenv("HOME", c.home, 1);
        standins::installGallery(*eng, {data, c.headless, nullptr, c.dataGiven});
        auto* g = dynamic_cast<FolderGallery*>(&eng->gallery());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->picturesDir(), c.expected);
    }
    oldXdg ? ::setenv("XDG_PICTURES_DIR", savedXdg.c_str(), 1) : ::unsetenv("XDG_PICTURES_DIR");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
