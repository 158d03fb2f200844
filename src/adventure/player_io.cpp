// The player I/O ring: appending, dropping a channel, asking and taking
// messages off the front.
#include "adventure/player_io.h"

#include <cstdlib>
#include <cstring>

#include "uikit/prompt.h"
#include "world/game.h"

namespace {

// Keeps the Game's outgoing messages in a growable ring whose logical order starts at io_head.
// Notes, asks and screen requests share one append step; asks and screen requests first drop the
// earlier message of their own channel, so at most one of each waits. Most asks also open the
// matching prompt. Readers look at the front and then acknowledge, drain or pop it, and an ask at
// the front stops the first two. A returned message pointer goes stale once the ring grows, is
// compacted or pops that message.
PlayerIoMessage *at_place(Game *game, int i) {
    return &game->io_messages[(game->io_head + i) % game->io_capacity];
}

// Appends a zeroed message and hands it back so the caller can fill in the fields of its kind.
// Gives null without a game or when growing fails; in the latter case the old ring stays as it
// was.
PlayerIoMessage *enqueue(Game *game, int channel, const char *header, const char *body) {
    if (!game) return nullptr;
    if (game->io_count >= game->io_capacity) {
        int cap = game->io_capacity <= 0 ? 8 : game->io_capacity * 2;
        auto *grown =
            static_cast<PlayerIoMessage *>(std::calloc(static_cast<size_t>(cap), sizeof(PlayerIoMessage)));
        if (!grown) return nullptr;
        // Unrolls the ring so that the head can become 0: with 8 full places and the head at 5,
        // places 5, 6, 7 and then 0 to 4 land in 0 to 7. This must come before the free and the
        // new capacity, because at_place reads both old values.
        for (int i = 0; i < game->io_count; ++i)
            grown[i] = *at_place(game, i);
        std::free(game->io_messages);
        game->io_messages = grown;
        game->io_capacity = cap;
        game->io_head = 0;
    }
    PlayerIoMessage *m = at_place(game, game->io_count);
    // The place may still hold an old message, since a reset does not clear the ring. Fields that
    // the caller does not set must read as 0, such as face_kind as FACE_NONE.
    std::memset(m, 0, sizeof *m);
    m->channel = channel;
    game_copy_id(m->header, PIO_HEADER_SIZE, header);
    game_copy_id(m->body, PIO_BODY_SIZE, body);
    game->io_count += 1;
    return m;
}

// Compacts in place and keeps the order of the other channels: note, ask, note without its ask
// becomes note, note. The write position never passes the read position, so no unread message is
// overwritten, and the head stays where it is.
void drop_channel(Game *game, int channel) {
    int kept = 0;
    for (int i = 0; i < game->io_count; ++i) {
        PlayerIoMessage *m = at_place(game, i);
        if (m->channel == channel) continue;
        PlayerIoMessage *to = at_place(game, kept);
        if (to != m) *to = *m;
        ++kept;
    }
    // Vacated places are zeroed so that stale texts never linger in the ring.
    for (int i = kept; i < game->io_count; ++i)
        std::memset(at_place(game, i), 0, sizeof(PlayerIoMessage));
    game->io_count = kept;
}

// The shared path of every ask. The new ask goes to the back, so notes queued earlier are still
// read before it. The prompt part runs even when there is no game or the append failed, so a null
// result does not mean that nothing was opened.
PlayerIoMessage *ask_of(Game *game, int kind, int question, int answer_type, const char *header,
                        const char *body, int max_digits, int max_value, bool open_prompt) {
    PlayerIoMessage *m = nullptr;
    if (game) {
        drop_channel(game, PIO_CHANNEL_ASK);
        m = enqueue(game, PIO_CHANNEL_ASK, header, body);
        if (m) {
            m->kind = kind;
            m->question_id = question;
            m->answer_type = answer_type;
            m->max_digits = max_digits;
            m->max_value = max_value;
        }
    }
    if (open_prompt) {
        if (answer_type == ASK_NUMBER)
            prompt_text_input_open(header, body, max_digits, max_value);
        else if (answer_type == ASK_AB)
            prompt_ab_open(header, body);
        else if (answer_type == ASK_YES_NO)
            prompt_yes_no_open(header, body);
    }
    // Comes after the opening calls, so the kind is set for the request just made. A self ask
    // leaves the prompt state alone altogether.
    if (kind != PIO_ASK_SELF) prompt_set_req_kind(kind);
    return m;
}

PlayerIoMessage *note_of(Game *game, int kind, const char *header, const char *body) {
    PlayerIoMessage *m = enqueue(game, PIO_CHANNEL_NOTE, header, body);
    if (m) m->kind = kind;
    return m;
}

}  // namespace

// Empties the queue but keeps the buffer and its capacity for reuse. Old texts stay in memory
// until enqueue zeroes their place.
void player_io_reset(Game *game) {
    if (!game) return;
    game->io_head = 0;
    game->io_count = 0;
}

PlayerIoMessage *player_io_note(Game *game, const char *header, const char *body) {
    return note_of(game, PIO_NOTE, header, body);
}

PlayerIoMessage *player_io_note_in_place(Game *game, const char *header, const char *body) {
    return note_of(game, PIO_NOTE_IN_PLACE, header, body);
}

PlayerIoMessage *player_io_note_face(Game *game, const char *header, const char *body, int face_kind,
                                     int face_index) {
    PlayerIoMessage *m = note_of(game, PIO_NOTE_FACE, header, body);
    if (m) {
        m->face_kind = face_kind;
        m->face_index = face_index;
    }
    return m;
}

// Shares its kind with the event scene note below; only face_kind tells a reader whether
// face_index is a class or a scene.
PlayerIoMessage *player_io_note_scene(Game *game, const char *header, const char *body, int class_index) {
    PlayerIoMessage *m = note_of(game, PIO_NOTE_SCENE, header, body);
    if (m) {
        m->face_kind = FACE_CLASS_SCENE;
        m->face_index = class_index;
    }
    return m;
}

PlayerIoMessage *player_io_note_scene_event(Game *game, const char *header, const char *body,
                                            int scene_index) {
    PlayerIoMessage *m = note_of(game, PIO_NOTE_SCENE, header, body);
    if (m) {
        m->face_kind = FACE_EVENT_SCENE;
        m->face_index = scene_index;
    }
    return m;
}

PlayerIoMessage *player_io_ask(Game *game, int question, int answer_type, const char *header,
                               const char *body) {
    return ask_of(game, PIO_ASK, question, answer_type, header, body, 0, 0, true);
}

// The face is stored twice, in the message for queue readers and in the prompt request. The second
// is set even when no message could be queued, because the prompt has been opened anyway.
PlayerIoMessage *player_io_ask_face(Game *game, int question, int answer_type, const char *header,
                                    const char *body, int face_kind, int face_index) {
    PlayerIoMessage *m = ask_of(game, PIO_ASK_FACE, question, answer_type, header, body, 0, 0, true);
    if (m) {
        m->face_kind = face_kind;
        m->face_index = face_index;
    }
    prompt_set_req_face(face_kind, face_index);
    return m;
}

PlayerIoMessage *player_io_ask_in_place(Game *game, int question, int answer_type, const char *header,
                                        const char *body) {
    return ask_of(game, PIO_ASK_IN_PLACE, question, answer_type, header, body, 0, 0, true);
}

PlayerIoMessage *player_io_ask_scene(Game *game, int question, int answer_type, const char *header,
                                     const char *body) {
    return ask_of(game, PIO_ASK_SCENE, question, answer_type, header, body, 0, 0, true);
}

PlayerIoMessage *player_io_ask_number(Game *game, int question, const char *header, const char *body,
                                      int max_digits, int max_value) {
    return ask_of(game, PIO_ASK_NUMBER, question, ASK_NUMBER, header, body, max_digits, max_value, true);
}

PlayerIoMessage *player_io_ask_number_in_place(Game *game, int question, const char *header, const char *body,
                                               int max_digits, int max_value) {
    return ask_of(game, PIO_ASK_NUMBER_IN_PLACE, question, ASK_NUMBER, header, body, max_digits, max_value,
                  true);
}

// Opens no prompt; the number of choices travels in max_value.
PlayerIoMessage *player_io_ask_choice(Game *game, int question, const char *header, const char *body,
                                      int choice_count) {
    return ask_of(game, PIO_ASK_CHOICE, question, ASK_CHOICE, header, body, 0, choice_count, false);
}

// Queues only the question id and answer type, without texts, and opens no prompt.
PlayerIoMessage *player_io_ask_self(Game *game, int question, int answer_type) {
    return ask_of(game, PIO_ASK_SELF, question, answer_type, nullptr, nullptr, 0, 0, false);
}

// A newer screen request replaces the waiting one and goes to the back, so it does not inherit the
// old one's place in the queue.
PlayerIoMessage *player_io_screen(Game *game, int view_id, bool replace, const char *header,
                                  const char *body) {
    if (!game) return nullptr;
    drop_channel(game, PIO_CHANNEL_SCREEN);
    PlayerIoMessage *m = enqueue(game, PIO_CHANNEL_SCREEN, header, body);
    if (m) {
        m->kind = PIO_SCREEN;
        m->view_id = view_id;
        m->replace = replace;
    }
    return m;
}

// Returns a pointer into the ring, not a copy, so it must not be used after a pop or a later
// append.
PlayerIoMessage *player_io_front(Game *game) {
    if (!game || game->io_count <= 0 || game->io_capacity <= 0) return nullptr;
    return at_place(game, 0);
}

bool player_io_idle(const Game *game) {
    return !game || game->io_count <= 0;
}

// Removes the front message whatever its channel, asks included. Zeroing must come before the head
// moves, as place 0 is counted from the head.
void player_io_pop_front(Game *game) {
    if (!game || game->io_count <= 0 || game->io_capacity <= 0) return;
    std::memset(at_place(game, 0), 0, sizeof(PlayerIoMessage));
    game->io_head = (game->io_head + 1) % game->io_capacity;
    game->io_count -= 1;
    if (game->io_count == 0) game->io_head = 0;
}

// Does nothing on an ask, which needs an answer and is taken off with player_io_pop_front instead.
void player_io_ack(Game *game) {
    PlayerIoMessage *m = player_io_front(game);
    if (!m || m->channel == PIO_CHANNEL_ASK) return;
    player_io_pop_front(game);
}

// Stops at the first ask and leaves what is behind it: for note, screen, ask, note it removes 2
// and the ask becomes the front.
int player_io_drain_messages(Game *game) {
    int removed = 0;
    for (PlayerIoMessage *m = player_io_front(game); m && m->channel != PIO_CHANNEL_ASK;
         m = player_io_front(game)) {
        player_io_pop_front(game);
        ++removed;
    }
    return removed;
}
