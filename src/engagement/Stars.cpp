#include "engagement/Stars.h"

void Stars::describe(TypeBuilder<Stars>& t) {
    t.field("button1", &Stars::button1);
    t.field("button2", &Stars::button2);
    t.field("button3", &Stars::button3);
    t.field("button4", &Stars::button4);
    t.field("button5", &Stars::button5);
    t.field("button11", &Stars::button11);
    t.field("button22", &Stars::button22);
    t.field("button33", &Stars::button33);
    t.field("button44", &Stars::button44);
    t.field("button55", &Stars::button55);
    t.field("close", &Stars::close);
    t.field("market", &Stars::market);
    t.op("Close1", &Stars::Close1);
    t.op("Close2", &Stars::Close2);
    t.op("Close3", &Stars::Close3);
    t.op("Market1", &Stars::Market1);
    t.op("Market2", &Stars::Market2);
}

void Stars::onSceneStart() {
    for (Button* b : {close, market, button11, button22, button33, button44, button55}) setShown(b, false);
}

void Stars::light(int count) {
    Button* lit[] = {button11, button22, button33, button44, button55};
    for (int i = 0; i < count; ++i) setShown(lit[i], true);
}

void Stars::Close1() {
    light(1);
    setShown(market, false);
    setShown(close, true);
}

void Stars::Close2() {
    light(2);
    setShown(market, false);
    setShown(close, true);
}

void Stars::Close3() {
    light(3);
    setShown(market, false);
    setShown(close, true);
}

void Stars::Market1() {
    light(4);
    setShown(close, false);
    setShown(market, true);
}

void Stars::Market2() {
    light(5);
    setShown(close, false);
    setShown(market, true);
}

REGISTER_COMPONENT(Stars)
