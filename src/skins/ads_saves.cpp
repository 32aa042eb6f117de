// ADS: the skin saves of the reward. (Not built yet.)
#include "core/ADS.h"

void ADS::describeSaves(TypeBuilder<ADS>&) {}
void ADS::StartSave1_9() {}
Routine ADS::save1() { co_return; }
Routine ADS::save2() { co_return; }
Routine ADS::save3() { co_return; }
Routine ADS::save4() { co_return; }
Routine ADS::save5() { co_return; }
Routine ADS::save6() { co_return; }
Routine ADS::save7() { co_return; }
Routine ADS::save8() { co_return; }
Routine ADS::save9() { co_return; }
Routine ADS::saveRoutine(int) { co_return; }
