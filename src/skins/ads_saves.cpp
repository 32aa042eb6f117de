// ADS: the skin saves that the reward dispatch starts.
#include "core/ADS.h"
#include "platform/registry.h"
#include "skins/skin_saves.h"

void ADS::describeSaves(TypeBuilder<ADS>& t) {
    t.op("StartSave1_9", &ADS::StartSave1_9);
    describeSaveRoutines(t);
}

void ADS::StartSave1_9() {
    skins::startPickedSave(*this);
}
