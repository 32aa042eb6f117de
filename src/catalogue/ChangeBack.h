#pragma once
#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"

// Switches between three background pictures a moment after a press; the last press wins.
class ChangeBack : public Component {
public:
    static void describe(TypeBuilder<ChangeBack>& t);
    RawImage* back1 = nullptr;
    RawImage* back2 = nullptr;
    RawImage* back3 = nullptr;
    void changeBack1() { startRoutine("backs1"); }
    void changeBack2() { startRoutine("backs2"); }
    void changeBack3() { startRoutine("backs3"); }
    Routine backs1() { return backs(1); }
    Routine backs2() { return backs(2); }
    Routine backs3() { return backs(3); }

private:
    Routine backs(int chosen);
};
