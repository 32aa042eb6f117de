#include "engagement/CloseRat.h"

#include "engagement/store_link.h"

void CloseRat::CloseRate() {
    setShown(rat, false);
    setShown(grey, false);
}

void CloseRat::Open() {
    app().system().openLink(storeLink());
}

REGISTER_COMPONENT(CloseRat)
