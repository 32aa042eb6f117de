#include "host/render/character_view.h"

#include <QPainter>

namespace host::render {

namespace {

// Where a face lies on a 64-wide sheet, and where it goes on the figure.
struct Face {
    int sx, sy, w, h;  // on the sheet
    int dx, dy;        // on the figure
    bool mirrored;     // taken from the other side's limb (sheets of 64x32 have one arm and one leg)
};

// Each part's box on the sheet: (u, v) its corner, w x h its front, d its depth. Its front face is at
// (u + d, v + d), its back face at (u + 2d + w, v + d), each as seen from outside.
constexpr int frontX(int u, int d) {
    return u + d;
}
constexpr int backX(int u, int w, int d) {
    return u + 2 * d + w;
}

// Seen from the front the character's right arm and leg are on the left of the picture; from behind,
// on the right.
void frontFaces(bool legacy, QList<Face>& inner, QList<Face>& outer) {
    inner = {
        {frontX(0, 8), 8, 8, 8, 4, 0, false},     // head
        {frontX(16, 4), 20, 8, 12, 4, 8, false},  // body
        {frontX(40, 4), 20, 4, 12, 0, 8, false},  // right arm
        {frontX(0, 4), 20, 4, 12, 4, 20, false},  // right leg
    };
    if (legacy) {
        inner += Face{frontX(40, 4), 20, 4, 12, 12, 8, true};
        inner += Face{frontX(0, 4), 20, 4, 12, 8, 20, true};
        outer = {{frontX(32, 8), 8, 8, 8, 4, 0, false}};
        return;
    }
    inner += Face{frontX(32, 4), 52, 4, 12, 12, 8, false};  // left arm
    inner += Face{frontX(16, 4), 52, 4, 12, 8, 20, false};  // left leg
    outer = {
        {frontX(32, 8), 8, 8, 8, 4, 0, false},     // hat
        {frontX(16, 4), 36, 8, 12, 4, 8, false},   // jacket
        {frontX(40, 4), 36, 4, 12, 0, 8, false},   // right sleeve
        {frontX(48, 4), 52, 4, 12, 12, 8, false},  // left sleeve
        {frontX(0, 4), 36, 4, 12, 4, 20, false},   // right trouser
        {frontX(0, 4), 52, 4, 12, 8, 20, false},   // left trouser
    };
}

void backFaces(bool legacy, QList<Face>& inner, QList<Face>& outer) {
    inner = {
        {backX(0, 8, 8), 8, 8, 8, 4, 0, false},      // head
        {backX(16, 8, 4), 20, 8, 12, 4, 8, false},   // body
        {backX(40, 4, 4), 20, 4, 12, 12, 8, false},  // right arm
        {backX(0, 4, 4), 20, 4, 12, 8, 20, false},   // right leg
    };
    if (legacy) {
        inner += Face{backX(40, 4, 4), 20, 4, 12, 0, 8, true};
        inner += Face{backX(0, 4, 4), 20, 4, 12, 4, 20, true};
        outer = {{backX(32, 8, 8), 8, 8, 8, 4, 0, false}};
        return;
    }
    inner += Face{backX(32, 4, 4), 52, 4, 12, 0, 8, false};   // left arm
    inner += Face{backX(16, 4, 4), 52, 4, 12, 4, 20, false};  // left leg
    outer = {
        {backX(32, 8, 8), 8, 8, 8, 4, 0, false},     // hat
        {backX(16, 8, 4), 36, 8, 12, 4, 8, false},   // jacket
        {backX(40, 4, 4), 36, 4, 12, 12, 8, false},  // right sleeve
        {backX(48, 4, 4), 52, 4, 12, 0, 8, false},   // left sleeve
        {backX(0, 4, 4), 36, 4, 12, 8, 20, false},   // right trouser
        {backX(0, 4, 4), 52, 4, 12, 4, 20, false},   // left trouser
    };
}

}  // namespace

QImage characterView(const QImage& sheet, CharacterView view) {
    if (view == CharacterView::None || sheet.isNull() || sheet.width() < 64 || sheet.width() % 64 != 0) return {};
    const int s = sheet.width() / 64;
    const bool legacy = sheet.height() == sheet.width() / 2;
    if (!legacy && sheet.height() != sheet.width()) return {};
    QList<Face> inner, outer;
    if (view == CharacterView::Front)
        frontFaces(legacy, inner, outer);
    else
        backFaces(legacy, inner, outer);

    const QImage src = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage figure(kCharacterWidth * s, kCharacterHeight * s, QImage::Format_ARGB32_Premultiplied);
    figure.fill(Qt::transparent);
    QPainter p(&figure);
    auto put = [&](const Face& f) {
        QImage part = src.copy(f.sx * s, f.sy * s, f.w * s, f.h * s);
        // The one limb of an old sheet serves both sides, mirrored, as the game draws it.
        if (f.mirrored) part = part.mirrored(true, false);
        p.drawImage(QPoint(f.dx * s, f.dy * s), part);
    };
    for (const Face& f : inner) put(f);
    for (const Face& f : outer) put(f);  // over the inner layer; its clear pixels let it show
    p.end();
    return figure;
}

}  // namespace host::render
