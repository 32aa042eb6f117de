#pragma once
#include "platform/component.h"

// Sends the app's store link through the Android share sheet, or opens the developer's store page.
class Share : public Component {
public:
    static void describe(TypeBuilder<Share>& t);

    void OnShareClicked();
    void OpenOtherApp();
};
