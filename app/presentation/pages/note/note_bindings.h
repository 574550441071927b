#pragma once

// What the route "/note_page" needs before its page is built: the notes
// controller, registered only when none is.
class NoteBindings {
public:
    static void dependencies();
};
