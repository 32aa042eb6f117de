#include "engagement/CloseRat.h"

#include "engagement/links.h"
#include "engagement/store_link.h"

void CloseRat::CloseRate() {
    setShown(rat, false);
    setShown(grey, false);
}

void CloseRat::Open() {
    openLinkOrSay(storeLink());
}

REGISTER_COMPONENT(CloseRat)
