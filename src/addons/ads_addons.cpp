// ADS: unlock state, Download and Install, staging into app storage and handing files to the game.
// (Not built yet.)
#include "core/ADS.h"

void ADS::describeAddons(TypeBuilder<ADS>& t) {
    t.field("rewardFile", &ADS::rewardFile);
    t.field("rewardFile_finish", &ADS::rewardFile_finish);
    t.field("rewardBonus", &ADS::rewardBonus);
    t.field("rewardBonus_finish", &ADS::rewardBonus_finish);
    t.field("toast", &ADS::toast);
    t.field("toastText", &ADS::toastText);
    t.field("toastDOWNLOADED", &ADS::toastDOWNLOADED);
    t.field("toastTextDOWNLOADED", &ADS::toastTextDOWNLOADED);
    t.classField("isDown", &isDown);
    t.classField("isDownBonus", &isDownBonus);
    t.reset([] {
        isDown = false;
        isDownBonus = false;
    });
}
void ADS::DownloadButton() {}
void ADS::InstallButton() {}
void ADS::DownloadBONUSButton() {}
void ADS::InstallBONUSButton() {}
void ADS::OpenFile() {}
void ADS::OpenBonus() {}
void ADS::loadFile() {}
void ADS::DownloadBonus() {}
void ADS::downStartFile() {}
void ADS::downStartFileFalse() {}
void ADS::downBonusStart() {}
void ADS::downBonusStartFalse() {}
void ADS::Toast() {}
void ADS::ToastDOWNLOADED() {}
Routine ADS::e() { co_return; }
Routine ADS::eDOWNLOADED() { co_return; }
void ADS::DownloadFile() {}
Routine ADS::BeginDownloadingContent1() { co_return; }
Routine ADS::BeginDownloadingContent2() { co_return; }
Routine ADS::BeginDownloadingContent3() { co_return; }
Routine ADS::BeginDownloadingContentBonus() { co_return; }
Routine ADS::OpenFile1() { co_return; }
Routine ADS::OpenFile2() { co_return; }
Routine ADS::OpenFile3() { co_return; }
Routine ADS::openBonus() { co_return; }
void ADS::LoadContent(const std::string&) {}
Routine ADS::copyRoutine(const std::string*) { co_return; }
Routine ADS::handOver(const std::string*) { co_return; }
