#include "engagement/star_row.h"

void StarRow::pick(int stars, bool dimAbove) {
    Button* lit[] = {button11, button22, button33, button44, button55};
    for (int i = 0; i < 5; ++i)
        if (i < stars || dimAbove) setShown(lit[i], i < stars);
    const bool toStore = stars > 3;
    setShown(toStore ? close : market, false);
    setShown(toStore ? market : close, true);
}
