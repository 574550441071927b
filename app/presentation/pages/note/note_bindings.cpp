/*
 * Puts a NoteController into Get only if none exists yet.
 */
#include "presentation/pages/note/note_bindings.h"

#include "core/get/get.h"
#include "presentation/pages/note/note_controller.h"

void NoteBindings::dependencies() {
    Get::putIfAbsent<NoteController>();
}
