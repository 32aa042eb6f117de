// ADS: the skin saves that the reward dispatch starts.
#include "core/ADS.h"
#include "platform/registry.h"
#include "skins/skin_saves.h"

void ADS::describeSaves(TypeBuilder<ADS>& t) {
    t.op("StartSave1_9", &ADS::StartSave1_9);
    skins::describeSaveRoutines(t);
}

void ADS::StartSave1_9() {
    skins::startPickedSave(*this);
}

Routine ADS::saveRoutine(int k) {
    return skins::savePicture(k, false);
}

Routine ADS::save1() {
    return saveRoutine(1);
}
Routine ADS::save2() {
    return saveRoutine(2);
}
Routine ADS::save3() {
    return saveRoutine(3);
}
Routine ADS::save4() {
    return saveRoutine(4);
}
Routine ADS::save5() {
    return saveRoutine(5);
}
Routine ADS::save6() {
    return saveRoutine(6);
}
Routine ADS::save7() {
    return saveRoutine(7);
}
Routine ADS::save8() {
    return saveRoutine(8);
}
Routine ADS::save9() {
    return saveRoutine(9);
}
