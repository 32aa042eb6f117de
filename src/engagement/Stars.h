#pragma once
#include "platform/platform.h"

// A row of five stars that only ever lights stars, never turns them off.
class Stars : public Component {
public:
    static void describe(TypeBuilder<Stars>& t);

    void onSceneStart() override;
    void Close1();
    void Close2();
    void Close3();
    void Market1();
    void Market2();

private:
    void light(int count);
    // Unlit stars carry the taps; the lit ones are drawn over them while shown.
    Button *button1 = nullptr, *button2 = nullptr, *button3 = nullptr, *button4 = nullptr, *button5 = nullptr;
    Button *button11 = nullptr, *button22 = nullptr, *button33 = nullptr, *button44 = nullptr, *button55 = nullptr;
    Button* close = nullptr;
    Button* market = nullptr;
};
