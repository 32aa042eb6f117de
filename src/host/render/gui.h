#pragma once
// The Qt pieces every drawing needs: an application object and the app's own fonts.

namespace host::render {

// Creates an offscreen QGuiApplication when none exists yet (headless screenshots, tests).
void ensureGuiApplication();

// Loads Noto Sans and Noto Sans Arabic from their files, once, so that text looks the same whatever
// the machine's font configuration; reports a missing file on stderr once.
void loadAppFonts();
// The Arabic faces, loaded the first time a text needs them.
void loadArabicFonts();

}  // namespace host::render
