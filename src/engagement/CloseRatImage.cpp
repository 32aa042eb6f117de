#include "engagement/CloseRatImage.h"

#include "engagement/links.h"
#include "engagement/store_link.h"

void CloseRatImage::describe(TypeBuilder<CloseRatImage>& t) {
    t.field("rat", &CloseRatImage::rat);
    t.field("grey", &CloseRatImage::grey);
    t.op("CloseRate", &CloseRatImage::CloseRate);
    t.op("Open", &CloseRatImage::Open);
}

void CloseRatImage::CloseRate() {
    setShown(rat, false);
    setShown(grey, false);
}

void CloseRatImage::Open() {
    openLinkOrSay(storeLink());
}

REGISTER_COMPONENT(CloseRatImage)
