#pragma once
// A skin sheet of the game unfolded back into the character it dresses: the faces that one side of
// the figure shows, put together flat, the outer layer over the inner one.
#include <QImage>

#include "platform/scene.h"

namespace host::render {

// Skin pixels of a drawn character: 16 wide (arm, body, arm) and 32 high (head, body, legs).
constexpr int kCharacterWidth = 16;
constexpr int kCharacterHeight = 32;

// The character seen from that side, kCharacterWidth x kCharacterHeight times the sheet's scale
// (a 128x128 sheet gives 32x64). A sheet of another shape than 64x64 or 64x32 (or a multiple) gives
// a null image.
QImage characterView(const QImage& sheet, CharacterView view);

}  // namespace host::render
