#pragma once
#include "platform/platform.h"

// A row of five stars where a tap lights stars up to the tapped one and turns off those above it.
class starsactive : public Component {
public:
    static void describe(TypeBuilder<starsactive>& t);

    void Close11();
    void Close22();
    void Close33();
    void Market11();
    void Market22();

private:
    void light(int count);
    Button *button1 = nullptr, *button2 = nullptr, *button3 = nullptr, *button4 = nullptr, *button5 = nullptr;
    Button *button11 = nullptr, *button22 = nullptr, *button33 = nullptr, *button44 = nullptr, *button55 = nullptr;
    Button* close = nullptr;
    Button* market = nullptr;
};
