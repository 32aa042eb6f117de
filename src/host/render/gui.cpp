#include "host/render/gui.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdlib>
#include <initializer_list>
#include <iostream>

namespace host::render {

void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    // Headless runs have no display; the offscreen platform draws the same pixels.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "brevox";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process: fonts and images rely on it until exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {
void addFonts(std::initializer_list<const char*> files) {
    const char* dir = "/usr/share/fonts/truetype/noto/";
    for (const char* f : files) {
        const QString path = QString::fromLatin1(dir) + QString::fromLatin1(f);
        if (QFontDatabase::addApplicationFont(path) < 0)
            std::cerr << "font " << path.toStdString()
                      << " cannot be loaded (install fonts-noto-core); using the system's fonts" << std::endl;
    }
}
}  // namespace

void loadAppFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    addFonts({"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"});
}

void loadArabicFonts() {
    // Registered on the first Arabic text, not at start-up: most runs never show one.
    static bool done = false;
    if (done) return;
    done = true;
    addFonts({"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"});
}

}  // namespace host::render
