// The one dialog of the program (a header and a body, with a face or a scene,
// paged by the overlays that draw it) and the pump that turns the rules'
// notes into it.
#pragma once

struct Game;

enum DialogKind : int {
    DIALOG_NOTE = 1,
    DIALOG_IN_PLACE = 2,
    DIALOG_FACE = 3,
    DIALOG_SCENE = 4,
    DIALOG_VICTORY = 5,
};

// With this flag the body starts three lines down.
constexpr int DIALOG_FLAG_LOWERED = 4;

constexpr int DIALOG_HEADER_SIZE = 256;
constexpr int DIALOG_BODY_SIZE = 512;

void open_dialog(const char *header, const char *body);
void open_dialog_kind(const char *header, const char *body, int kind);
void open_dialog_flags(const char *header, const char *body, int flags);

// Shows the next note of the rules when no dialog is open; at most one a call.
bool shell_pump_note(Game *game);

bool dialog_is_active();
int dialog_kind();
const char *dialog_header_text();
const char *dialog_body_text();
int dialog_page_current();
// The face kind of the open dialog (0 when none is open); the face index goes
// through the pointer when it is not null.
int dialog_face(int *index);

// Moves to the next page; false on an empty body or the last page.
bool dialog_advance();
void dialog_dismiss();
