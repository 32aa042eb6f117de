#include "engagement/starsactive.h"

void starsactive::describe(TypeBuilder<starsactive>& t) {
    t.field("button1", &starsactive::button1);
    t.field("button2", &starsactive::button2);
    t.field("button3", &starsactive::button3);
    t.field("button4", &starsactive::button4);
    t.field("button5", &starsactive::button5);
    t.field("button11", &starsactive::button11);
    t.field("button22", &starsactive::button22);
    t.field("button33", &starsactive::button33);
    t.field("button44", &starsactive::button44);
    t.field("button55", &starsactive::button55);
    t.field("close", &starsactive::close);
    t.field("market", &starsactive::market);
    t.op("Close11", &starsactive::Close11);
    t.op("Close22", &starsactive::Close22);
    t.op("Close33", &starsactive::Close33);
    t.op("Market11", &starsactive::Market11);
    t.op("Market22", &starsactive::Market22);
}

void starsactive::light(int count) {
    Button* lit[] = {button11, button22, button33, button44, button55};
    for (int i = 0; i < 5; ++i) setShown(lit[i], i < count);
}

void starsactive::Close11() {
    light(1);
    setShown(market, false);
    setShown(close, true);
}

void starsactive::Close22() {
    light(2);
    setShown(market, false);
    setShown(close, true);
}

void starsactive::Close33() {
    light(3);
    setShown(market, false);
    setShown(close, true);
}

void starsactive::Market11() {
    light(4);
    setShown(close, false);
    setShown(market, true);
}

void starsactive::Market22() {
    light(5);
    setShown(close, false);
    setShown(market, true);
}

REGISTER_COMPONENT(starsactive)
