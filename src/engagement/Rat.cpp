#include "engagement/Rat.h"

#include "engagement/links.h"
#include "engagement/store_link.h"
#include "platform/registry.h"

void Rat::describe(TypeBuilder<Rat>& t) {
    t.field("rat", &Rat::rat);
    t.op("Open", &Rat::Open);
    t.op("CloseRat", &Rat::CloseRat);
    // Listed so that the delayed call can find it by name; no scene button is meant to bind it.
    t.op("startRate", &Rat::startRate);
}

void Rat::onActivated() {
    // Only the first opening per scene load asks for the prompt.
    if (!startt) return;
    invokeLater("startRate", 0.5);
    startt = false;
}

void Rat::startRate() {
    setShown(rat, true);
}

void Rat::Open() {
    openLinkOrSay(storeLink());
}

void Rat::CloseRat() {
    setShown(rat, false);
}

REGISTER_COMPONENT(Rat)
