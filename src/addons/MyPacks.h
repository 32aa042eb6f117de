#pragma once
// "My packs": what the game folder holds, every pack and world on a line of its own (icon, name,
// version, kind, size, folder, the worlds that use a pack, a second copy of one, the packs a world
// lacks), with Remove (asked first; the worlds that use the pack are named and can be exported
// first), Export for a world, an Undo on the notice after a removal and a Trash list that puts a
// pack back. The screen opens at once and fills in as the platform reads the folder: names first,
// then sizes and icons. Five lines a page; Previous and Next turn it (a drag would keep the
// screen from growing with its texts at a large text size).
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_contents.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"

class MyPacks : public Component {
public:
    static void describe(TypeBuilder<MyPacks>& t);

    // On a scene of its own (the setup check's list): the main scene, which OpenFromSetup loads to
    // show the screen there.
    int scene = -1;
    SceneObject* panel = nullptr;      // the screen
    SceneObject* home = nullptr;       // where Back goes
    SceneObject* catalogue = nullptr;  // where Update goes for a pack of none of the entries
    SceneObject* entry = nullptr;      // an add-on's page: Update opens it, and Install there brings
    SceneObject* bonus = nullptr;      // the app's version (the bonus pack's page for the bonus)
    TextLabel* status = nullptr;
    TextLabel* page = nullptr;
    std::vector<SceneObject*> rows;  // each: Icon, Name, Details, Note, Remove, Export, Update
    SceneObject* previous = nullptr;
    SceneObject* next = nullptr;
    SceneObject* notice = nullptr;  // the bar that says what a removal or an export did
    TextLabel* noticeText = nullptr;
    SceneObject* undo = nullptr;
    // The question before a removal.
    SceneObject* confirm = nullptr;
    TextLabel* confirmTitle = nullptr;
    TextLabel* confirmText = nullptr;
    SceneObject* exportFirst = nullptr;
    // The trash.
    SceneObject* trashPanel = nullptr;
    TextLabel* trashEmpty = nullptr;
    std::vector<SceneObject*> trashRows;  // each: Name, Restore

    void onSceneStart() override;
    void onFrame() override;

    void Open();
    void OpenFromSetup();  // from another scene: the main scene, then this screen
    Routine openOnStart();
    static inline bool opening = false;
    void Back();
    void NextPage();
    void PreviousPage();
    void Remove(int row);  // asks first
    void Export(int row);  // a world's copy
    void Update(int row);  // the add-on's page, where Install brings the app's version
    void ConfirmRemove();  // the question's Remove
    void ExportWorlds();   // the question's "Export those worlds first"
    void CancelRemove();
    void UndoRemove();
    void OpenTrash();
    void CloseTrash();
    void Restore(int row);

private:
    void render();
    void renderTrash();
    void say(const std::string& text, bool withUndo);
    const packs::GameItem* itemAt(int row) const;
    int pages() const;

    int m_page = 0;
    std::string m_asking;                     // the folder whose removal is being asked
    std::vector<std::string> m_askingWorlds;  // the folders of the worlds that use it
    std::string m_undoId;                     // the trash entry the notice's Undo puts back
    std::vector<packs::TrashEntry> m_trash;
    bool m_busy = false;
};
