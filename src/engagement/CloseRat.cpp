#include "engagement/CloseRat.h"

#include "engagement/links.h"
#include "engagement/store_link.h"

void CloseRat::describe(TypeBuilder<CloseRat>& t) {
    t.field("rat", &CloseRat::rat);
    t.field("grey", &CloseRat::grey);
    t.op("CloseRate", &CloseRat::CloseRate);
    t.op("Open", &CloseRat::Open);
}

void CloseRat::CloseRate() {
    setShown(rat, false);
    setShown(grey, false);
}

void CloseRat::Open() {
    openLinkOrSay(storeLink());
}

REGISTER_COMPONENT(CloseRat)
