#pragma once
// Fills the registry (Get) with the shared controllers, each built at its
// first look-up. Start-up calls the two groups in its fixed order; a test
// calls the pieces it needs, so it is set up the way start-up sets it up.
// The schedule's and the statistics' screens also register their own
// controller (the schedule's when none is, the statistics' afresh).

#include <QString>
#include <memory>

#include "core/get/get.h"

class StorageController;

class Wiring {
public:
    // In this order: the record managers and their synchronisation, the
    // settings (from `storage`), the account, the language, the theme.
    static void sharedControllers(Get::Builder<StorageController> storage);
    // In this order: the tabs, the board, the event lists, the schedule, the
    // focus timer, the data tab, the personal page, the notes, the
    // statistics.
    static void screenControllers();

    // One manager per record type, each built at its first use (the
    // database must be open by then), and the synchronisation that drives
    // them. Registering them again drops those built (a test that reopened
    // the database).
    static void managers();
    // The settings controller `storage` builds; core finds it as its
    // SettingsStore.
    static void storage(Get::Builder<StorageController> storage);
    // A settings controller already open, registered the same way.
    static StorageController* storage(std::unique_ptr<StorageController> opened);
    // Over both settings containers in `folder`.
    static void storageIn(const QString& folder);
    // The account; the data layer finds it as its UserAccount.
    static void user();
    static void locale();
    static void theme();
    static void mainTab();
    static void board();
    // The event lists; the editor's saves and deletions reach their task
    // change signal (the registry finds them as TaskChangePublisher).
    static void taskLists();
    // The focus timer, registered only (start-up builds it at once); the
    // board's start action, busy check and timer page lead to it.
    static void tomato();
    static void schedule();
    static void data();
    static void me();
    static void notes();
    static void statistics();

    // The board's search button opens the search screen.
    static void boardSearch();
    // The program's background synchronisation, which start-up starts last.
    static void backgroundSync();
};
