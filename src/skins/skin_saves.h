#pragma once
// The skin-save machinery that SaveSkin and ADS share: each of them gives its save1..save9 a number
// and, for SaveSkin.save2 only, the outcome markers.
#include <string>

#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace skins {

inline constexpr const char* kAlbum = "Skins for Minecraft";

// Script::Skin1 .. Script::Skin9; k must be 1..9.
const std::string& pictureName(int k);

// Reads skin picture k from the read-only assets and hands it to the gallery album. With
// markOutcome it logs "SKIN DOWNLOAD" after the hand-over and "SKIN NOT DOWNLOAD" after a failed read.
Routine savePicture(int k, bool markOutcome);

// StartSave1_9 of either component: the save routine of the picked skin, if any, then the toast.
void startPickedSave(Component& owner);

// Registers the routines "save1".."save9" of a component whose saves are members save1..save9.
template <class T>
void describeSaveRoutines(TypeBuilder<T>& t) {
    t.routine("save1", &T::save1);
    t.routine("save2", &T::save2);
    t.routine("save3", &T::save3);
    t.routine("save4", &T::save4);
    t.routine("save5", &T::save5);
    t.routine("save6", &T::save6);
    t.routine("save7", &T::save7);
    t.routine("save8", &T::save8);
    t.routine("save9", &T::save9);
}

}  // namespace skins
