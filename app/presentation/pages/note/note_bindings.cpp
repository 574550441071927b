#include "presentation/pages/note/note_bindings.h"

#include "core/get/get.h"
#include "presentation/pages/note/note_controller.h"

void NoteBindings::dependencies() {
    if (!Get::isRegistered<NoteController>()) NoteController::registerLazily();
}
