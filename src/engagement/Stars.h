#pragma once
#include "engagement/star_row.h"

// A row of five stars that only ever lights stars, never turns them off.
class Stars : public StarRow {
public:
    static void describe(TypeBuilder<Stars>& t);

    void onSceneStart() override;
    void Close1() { pick(1, false); }
    void Close2() { pick(2, false); }
    void Close3() { pick(3, false); }
    void Market1() { pick(4, false); }
    void Market2() { pick(5, false); }
};
