// English: the language the scenes are written in, and the fallback of every other table.
#include "catalogue/texts.h"

namespace texts {

namespace {

constexpr TextEntry kTexts[] = {
    // Splash and loading.
    {"splash.subtitle", "Add-ons and skins for your world"},
    {"splash2.subtitle", "Free packs, unlocked by a short video"},
    {"loading", "Loading..."},

    // Home.
    {"menu.addons", "Add-ons"},
    {"menu.bonus", "Bonus pack"},
    {"menu.skins", "Skins"},
    {"menu.backgrounds", "Backgrounds"},
    {"menu.gallery", "Gallery"},
    {"menu.rate", "Rate us"},
    {"menu.policy", "Privacy policy"},
    {"menu.share", "Share"},
    {"menu.more", "More apps"},
    {"ok", "OK"},
    {"cancel", "Cancel"},
    {"menu.openpack", "Open a pack file"},
    {"menu.exit", "Exit"},
    {"menu.exit.again", "Tap again to quit"},
    {"back", "Back"},

    // Add-ons and an add-on's page.
    {"catalogue.title", "Choose an add-on"},
    {"entry.download", "Download"},
    {"entry.install", "Install"},
    {"entry.howto", "How to install"},
    {"entry.back", "Back to the add-ons"},
    {"entry.about", "About this add-on"},
    {"entry.choose", "Choose an add-on from the list to read about it."},
    {"entry.download.locked", "Unlock and download"},
    {"entry.download.done", "Downloaded"},
    {"entry.install.locked", "Install (locked)"},
    {"entry.install.again", "In the game: install again"},
    {"bonus.about",
     "An extra pack for your worlds, free with one short video. Download it once, then tap Install to open it in "
     "Minecraft."},
    {"bonus.name", "The bonus pack"},

    // Unlock dialogs.
    {"reward.file.title", "Unlock this add-on"},
    {"reward.file.text", "Watch one short video and the add-on is yours: it is downloaded at once and stays unlocked."},
    {"reward.file.finish.text",
     "This add-on is still locked. Watch one short video to unlock it, then tap Install again."},
    {"reward.bonus.title", "Unlock the bonus pack"},
    {"reward.bonus.text",
     "Watch one short video and the bonus pack is yours: it is downloaded at once and stays unlocked."},
    {"reward.bonus.finish.text",
     "The bonus pack is still locked. Watch one short video to unlock it, then tap Install again."},
    {"reward.finish.title", "Unlock to install"},
    {"reward.watch", "Watch a video"},
    {"reward.skin.title", "Unlock this skin"},
    {"reward.skin.text",
     "Watch a short video and the skin is saved into your gallery, in the album \"Skins for Minecraft\"."},
    {"reward.skin.watch", "Watch video"},
    {"not.now", "Not now"},

    // Toasts and notices.
    {"toast.addon", "Unlocked! Tap Install to add it to Minecraft."},
    {"toast.bonus", "Bonus pack unlocked! Tap Install to add it to Minecraft."},
    {"toast.skin", "Skin unlocked! Saving it to your gallery."},
    {"toast.downloaded", "Already downloaded: tap Install"},
    {"notice.link", "This link cannot be opened: no browser was found on this device."},
    {"share.copied", "Link copied:\n{0}\nPaste it wherever you want to share it."},
    {"chooser.missing", "The file chooser is not installed: drop a pack file onto the window instead."},
    {"chooser.failed", "The file chooser could not be started: drop a pack file onto the window instead."},

    // Skins.
    {"skins.hint", "Pick a skin to see it up close"},
    {"skin.1", "Explorer"},
    {"skin.2", "Knight"},
    {"skin.3", "Miner"},
    {"skin.4", "Wizard"},
    {"skin.5", "Robot"},
    {"skin.6", "Pirate"},
    {"skin.7", "Swamp"},
    {"skin.8", "Ninja"},
    {"skin.9", "Astronaut"},
    // The skin pack and the gift skin.
    {"skin.view.front", "Front"},
    {"skin.view.back", "Back"},
    {"entry.preview1", "{0}, first preview"},
    {"entry.preview2", "{0}, second preview"},
    {"entry.icon", "{0}, icon"},
    {"skinpack.name", "Brevox Skins"},
    {"skinpack.send", "Send my skins to the game"},
    {"skinpack.sent.title", "Skin pack sent"},
    {"skinpack.sent.text", "The game opens the pack with your skins."},
    {"skinpack.sending", "Sending your skins to the game..."},
    {"skinpack.failed.title", "Skin pack not sent"},
    {"skinpack.failed.text", "The skin pack could not be made or handed to the game. Please try again."},
    {"skin.gift", "Gift: the {0} skin was saved to your gallery"},
    {"skin.title", "Your skin"},
    {"skin.hint", "Watch a short video to save this skin into your gallery, then load it in the game."},
    {"skin.save", "Save to gallery"},
    {"skin.saved", "Saved to the album Skins for Minecraft"},

    // Backgrounds and gallery.
    {"backgrounds.day", "Day"},
    {"backgrounds.cave", "Cave"},
    {"backgrounds.night", "Night"},
    {"gallery.caption", "Drag up and down to explore"},

    // Privacy policy and rating.
    {"policy.title", "Privacy Policy"},
    {"rate.question", "How do you like the app? Tap a star to rate it."},
    {"ad.test.interstitial", "Test ad: interstitial ad"},
    {"ad.test.rewarded", "Test ad: rewarded ad"},
    {"ad.test.video", "Test ad: video ad"},
    {"ad.close", "Close"},
    {"ad.close.notyet", "Close, not yet"},
    {"ad.close.ready", "Close can now be pressed"},
    {"ad.skip", "Skip"},
    {"ad.skip.ready", "Skip can now be pressed"},
    {"rate.picked", "picked"},
    {"rate.star1", "1 star"},
    {"rate.star2", "2 stars"},
    {"rate.star3", "3 stars"},
    {"rate.star4", "4 stars"},
    {"rate.star5", "5 stars"},
    {"rate.thanks", "Thank you!"},
    {"rate.store", "Rate in the store"},
    {"rate.heading", "Enjoying the app?"},
    {"rate.text", "Rate us in the store: it helps a lot!"},
    {"rate.later", "Maybe later"},
    {"rate.close", "Close"},
    {"rate.addon.question", "Enjoying the add-on?"},
    {"rate.addon.ask", "Tap a star to rate us: it helps us make more free packs."},
    {"rate.addon.store", "Rate it in the store"},

    // Install panels. The final label of the panel's button.
    {"install.button", "Install"},
    {"install.title", "How to install"},
    {"install.start", "Start"},
    {"install.steps.addon",
     "1. Download: watch a short video to unlock it.\n2. Install: Minecraft opens and imports it.\n3. In the "
     "game, turn it on in a world's Behavior Packs and Resource Packs."},
    {"install.steps.bonus",
     "1. Download: watch a short video to unlock it.\n2. Install: Minecraft opens and imports it.\n3. In the "
     "game, turn it on in a world's Resource Packs."},
    {"install.end",
     "Tap Start and wait for the bar to fill. Then tap What to do next: it says where the add-on stands and how to "
     "install it from its page."},
    {"install.next", "What to do next"},
    {"setup.title", "Game setup"},
    {"setup.hint",
     "See where each of your packs stands: locked, downloaded or in Minecraft. Tap Start; when the bar is "
     "full, tap See my packs for the list."},
    {"setup.check", "Check the game setup"},
    {"setup.button", "See my packs"},
    {"setup.game.change", "Use the next game found"},
    {"setup.game.choose", "Choose the game's folder"},
    {"setup.game.notfolder",
     "That folder is no game folder: choose the games/com.mojang folder the game has started on."},

    // Where an add-on stands: a line for the panels ({0} is its name), a title and a text for the
    // result screens, a few words for the list of every pack.
    {"stage.locked.line", "{0} is still locked."},
    {"stage.locked.title", "Not installed yet"},
    {"stage.locked.text",
     "{0} is still locked. Open its page, tap Unlock and download and watch a short video, then tap Install."},
    {"stage.locked.short", "locked"},
    {"stage.missing.line", "{0} is unlocked, but its file is not in the app yet."},
    {"stage.missing.title", "Not installed yet"},
    {"stage.missing.text",
     "{0} is unlocked, but its file is not in the app yet. Open its page and tap Download, "
     "then Install."},
    {"stage.missing.short", "unlocked, not downloaded"},
    {"stage.ready.line", "{0} is downloaded and ready to install."},
    {"stage.ready.title", "Ready to install"},
    {"stage.ready.text", "{0} is downloaded. Open its page and tap Install: Minecraft opens and imports it."},
    {"stage.ready.short", "downloaded, not installed yet"},
    {"stage.handed.line", "{0} has been handed to Minecraft."},
    {"stage.handed.title", "Handed to Minecraft"},
    {"stage.handed.text", "{0} has been handed to Minecraft. Open the game: it imports the pack."},
    {"stage.handed.short", "handed to Minecraft"},
    {"stage.importing.line", "{0} is being imported by Minecraft."},
    {"stage.importing.title", "Importing..."},
    {"stage.importing.text", "{0} is being imported by Minecraft. Come back in a moment."},
    {"stage.importing.short", "being imported"},
    {"stage.ingame.line", "{0} is in the game."},
    {"stage.ingame.title", "Installed!"},
    {"stage.ingame.text", "{0} is in the game."},
    {"stage.ingame.short", "in the game"},
    {"stage.refused.line", "{0} could not be imported."},
    {"stage.refused.title", "Not installed"},
    {"stage.refused.text", "{0} could not be imported."},
    {"stage.refused.short", "not imported"},
    {"stage.refused.next", "Make sure Minecraft is up to date, then tap Install on the pack's page again."},
    {"next.addon",
     "Next: open Minecraft, create a world or edit one, and in the world's settings turn the pack on under "
     "Behavior Packs and Resource Packs."},
    {"next.behavior",
     "Next: open Minecraft, create a world or edit one, and in the world's settings turn the pack on under "
     "Behavior Packs."},
    {"next.resource",
     "Next: open Minecraft, create a world or edit one, and in the world's settings turn the pack on under "
     "Resource Packs."},
    {"next.skins",
     "Next: open Minecraft, tap Dressing Room on its main screen, open Classic Skins and pick a skin from "
     "{0}."},
    {"next.world", "Next: open Minecraft and tap Play: the world is in your list of worlds, ready to play."},
    {"next.template",
     "Next: open Minecraft, tap Play, then Create New: start a world from the template among your world "
     "templates."},
    {"next.any",
     "Next: open Minecraft, create a world or edit one, and turn the pack on in the world's settings "
     "(Behavior Packs or Resource Packs); skins are picked in the Dressing Room."},
    {"turnon.addon", "Then create or edit a world and turn it on under Behavior Packs and Resource Packs."},
    {"turnon.bonus", "Then create or edit a world and turn it on under Resource Packs."},
    {"list.line", "{0}: {1}"},
    {"list.allset.title", "All set!"},
    {"list.title", "Your packs"},
    {"list.allset.text", "Open Minecraft, pick a world with the packs turned on and have fun."},
    {"list.next", "Open a pack's page to unlock, download or install it."},
    // Back buttons that lead elsewhere than home.
    {"skin.page.back", "Back to the skins"},
    {"install.page.back", "Back to the add-on"},
    // The skins a user has, shown and kept.
    {"skins.unlocked.caption", "{0}\nUnlocked"},
    {"skin.hint.unlocked", "This skin is yours: save it to your gallery again at any time, no video needed."},
    {"skins.send.hint", "Unlock a skin and a button appears here to send all your skins to the game in one pack."},

    // A pack file of the user's, on its panel: {0} is the file's name as the user knows it, {1} a size.
    {"incoming.refused.next",
     "Next: get the file again from its author's page, in a version made for this game, and open it here again."},
    {"incoming.cannotopen", "Cannot open this file"},
    {"incoming.notpack", "{0} is not a pack file: Brevox opens .mcpack, .mcaddon, .mctemplate and .mcworld files."},
    {"incoming.unreadable", "{0} cannot be read."},
    {"incoming.toolarge", "{0} is larger than {1}, more than the game takes for one pack."},
    {"incoming.notstored", "{0} could not be copied into the app's storage: there may be no room left."},
    {"incoming.checking.title", "Checking the pack"},
    {"incoming.checking.text", "Checking {0} as the game would..."},
    {"incoming.handed.title", "Handed to the game"},
    {"incoming.handed.text", "{0} was handed to Minecraft, which imports it."},
    {"incoming.nothanded", "{0} could not be handed to the game."},
    {"outcome.importing", "Importing into the game…"},
    {"outcome.game.into", "Game: {0}, folder {1}"},
    {"outcome.game.none",
     "No game was found on this computer: packs go into the app's own folder {0}. Start the game once and open the app "
     "again, or start the app with --game-dir and the game's games/com.mojang folder."},
    {"outcome.game.running", "The game is running: new packs and worlds show after it starts again."},
    {"outcome.importing.progress", "{0} of {1}"},
    // What the game made of a file is worded by the outcome words (platform/outcome_text_*.cpp).
    {"outcome.world.noname", "A world"},
};

}  // namespace

std::span<const TextEntry> english() {
    return kTexts;
}

}  // namespace texts
