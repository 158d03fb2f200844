// The one dialog's state, its openers and paging, and the note pump.
#include "uikit/dialog.h"

#include <cstdio>
#include <cstring>

#include "adventure/player_io.h"
#include "recorder/recorder.h"
#include "screens/overlay.h"

namespace {

// Holds the program's single dialog in one static record and feeds it from direct openers and from
// the note queue. Every opener goes through open_common, which copies the texts, returns to the
// first page and resets kind and face, after which the opener sets what differs. shell_pump_note
// takes a note only while no dialog is open, so waiting notes appear one after another as
// dialog_dismiss is called. Paging relies on the page count of the overlay.
struct DialogState {
    char header[DIALOG_HEADER_SIZE];
    char body[DIALOG_BODY_SIZE];
    bool active;
    int page;
    int kind = DIALOG_NOTE;
    int face_kind;
    int face_index;
} s_dialog;

// Copies at most size - 1 characters of src (which need not be terminated
// within src_size) and terminates.
void copy_cut(char *dst, size_t size, const char *src, size_t src_size = size_t(-1)) {
    // One byte is kept for the terminator, so a 256-byte header takes 255 characters; null counts
    // as empty.
    size_t n = src ? strnlen(src, src_size < size - 1 ? src_size : size - 1) : 0;
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}

void open_common(const char *header, const char *body) {
    // Reset here so that a face from an earlier note does not stay on a plain dialog.
    s_dialog.face_kind = 0;
    s_dialog.kind = DIALOG_NOTE;
    copy_cut(s_dialog.header, sizeof s_dialog.header, header);
    copy_cut(s_dialog.body, sizeof s_dialog.body, body);
    s_dialog.active = true;
    s_dialog.page = 0;
    char label[80];
    // The 12 characters of the prefix, 64 of the header and the terminator make 77 and fit into
    // 80.
    std::snprintf(label, sizeof label, "dialog:open:%.64s", s_dialog.header);
    recorder_capture(label);
}

}  // namespace

void open_dialog(const char *header, const char *body) {
    open_common(header, body);
}

void open_dialog_kind(const char *header, const char *body, int kind) {
    open_common(header, body);
    s_dialog.kind = kind;
}

void open_dialog_flags(const char *header, const char *body, int flags) {
    if (!(flags & DIALOG_FLAG_LOWERED)) {
        open_common(header, body);
        return;
    }
    char lowered[DIALOG_BODY_SIZE];
    // The three line breaks use up room: 508 of the 511 characters remain for the body.
    std::snprintf(lowered, sizeof lowered, "\n\n\n%s", body ? body : "");
    open_common(header, lowered);
}

bool shell_pump_note(Game *game) {
    if (!game || s_dialog.active) return false;
    const PlayerIoMessage *m = player_io_front(game);
    // Only the front message is looked at, so a note behind another kind of message waits.
    if (!m || m->channel != PIO_CHANNEL_NOTE) return false;
    char header[DIALOG_HEADER_SIZE];
    char body[DIALOG_BODY_SIZE];
    copy_cut(header, sizeof header, m->header, sizeof m->header);
    copy_cut(body, sizeof body, m->body, sizeof m->body);
    open_common(header, body);
    s_dialog.kind = m->kind;
    s_dialog.face_kind = m->face_kind;
    s_dialog.face_index = m->face_index;
    // Acknowledged last, after everything needed has been read through `m`.
    player_io_ack(game);
    return true;
}

bool dialog_is_active() {
    return s_dialog.active;
}

int dialog_kind() {
    return s_dialog.kind;
}

const char *dialog_header_text() {
    return s_dialog.header;
}

const char *dialog_body_text() {
    return s_dialog.body;
}

int dialog_page_current() {
    return s_dialog.page;
}

int dialog_face(int *index) {
    if (index) *index = s_dialog.face_index;
    return s_dialog.active ? s_dialog.face_kind : 0;
}

bool dialog_advance() {
    if (s_dialog.body[0] == '\0') return false;
    // Pages count from 0: of 3 pages, page 2 is the last and is not left.
    if (s_dialog.page + 1 >= overlay_dialog_page_count()) return false;
    s_dialog.page++;
    return true;
}

void dialog_dismiss() {
    // Closing a closed dialog records nothing.
    bool was_active = s_dialog.active;
    s_dialog.active = false;
    s_dialog.page = 0;
    if (was_active) recorder_capture("dialog:close");
}
