#include "engagement/star_row.h"

#include <string>

#include "catalogue/texts.h"

void StarRow::pick(int stars, bool dimAbove) {
    Button* lit[] = {button11, button22, button33, button44, button55};
    for (int i = 0; i < 5; ++i)
        if (i < stars || dimAbove) setShown(lit[i], i < stars);
    // The star picked says so to a screen reader; the others are not picked.
    Button* unlit[] = {button1, button2, button3, button4, button5};
    for (int i = 0; i < 5; ++i)
        for (Button* b : {unlit[i], lit[i]})
            if (b) {
                b->selected = i == stars - 1 && b == lit[i];
                b->selectedText = texts::get("rate.picked");
            }
    const bool toStore = stars > 3;
    setShown(toStore ? close : market, false);
    setShown(toStore ? market : close, true);
}

void StarRow::nameStars() {
    const Button* const unlit[5] = {button1, button2, button3, button4, button5};
    const Button* const lit[5] = {button11, button22, button33, button44, button55};
    for (int k = 0; k < 5; ++k)
        for (const Button* b : {unlit[k], lit[k]})
            if (b && b->object()->image())
                b->object()->image()->description = texts::get("rate.star" + std::to_string(k + 1));
}
