// The queue of messages from the rules to whoever plays: questions (asks),
// notes and screen requests, held as a ring inside the Game.
#pragma once

// Defines the message record that passes from the rules to the player's side, and the functions
// that queue and consume it. A message's channel decides how it is replaced and acknowledged, its
// kind how it is presented, and for an ask the answer type says which reply is expected. Producers
// get a pointer to the queued message, or null when none was queued. Consumers read the front,
// then acknowledge notes and screens, while an ask stays until it is popped.
struct Game;

// At most one ask and one screen request are queued at a time, while notes pile up in order.
enum PlayerIoChannel : int {
    PIO_CHANNEL_ASK = 1,
    PIO_CHANNEL_NOTE = 2,
    PIO_CHANNEL_SCREEN = 3,
};

enum PlayerIoKind : int {
    PIO_NOTE = 1,
    PIO_NOTE_IN_PLACE = 2,
    PIO_NOTE_FACE = 3,
    PIO_NOTE_SCENE = 4,
    PIO_ASK = 6,
    PIO_ASK_FACE = 7,
    PIO_ASK_IN_PLACE = 8,
    PIO_ASK_SCENE = 9,
    PIO_ASK_NUMBER = 11,
    PIO_ASK_NUMBER_IN_PLACE = 12,
    PIO_ASK_CHOICE = 13,
    PIO_ASK_SELF = 14,
    PIO_SCREEN = 15,
};

// Yes/no, A/B and number asks open a prompt of their own; ASK_CHOICE does not.
enum AskAnswerType : int {
    ASK_YES_NO = 1,
    ASK_AB = 2,
    ASK_CHOICE = 3,
    ASK_NUMBER = 4,
};

// Says how face_index is to be read, so the two must be set together. A zeroed message has
// FACE_NONE.
enum FaceKind : int {
    FACE_NONE = 0,
    FACE_VILLAIN = 1,
    FACE_TROOP = 2,
    FACE_PORTRAIT = 4,
    FACE_CLASS_SCENE = 5,
    FACE_EVENT_SCENE = 6,
};

constexpr int PIO_HEADER_SIZE = 120;
constexpr int PIO_BODY_SIZE = 700;

// The ring allocates with calloc, clears with memset and moves messages by plain assignment, so
// fields must stay plain data whose zero value means unset. Both texts are stored inside, which
// makes every move copy more than 820 bytes.
struct PlayerIoMessage {
    int channel;
    int kind;
    char header[PIO_HEADER_SIZE];
    char body[PIO_BODY_SIZE];
    int face_kind;
    int face_index;
    int question_id;
    int answer_type;
    // The largest number allowed for ASK_NUMBER, but the number of choices for ASK_CHOICE; 0 for
    // the other asks.
    int max_value;
    int max_digits;
    char castle_id[24];
    int view_id;
    bool replace;
    // The queue functions leave the dwelling fields at 0, like castle_id, town_id and the boat
    // square; they carry data only when written through the returned pointer.
    int dwelling_kind;
    int dwelling_population;
    int dwelling_cost;
    int dwelling_gold;
    int dwelling_cap;
    char town_id[24];
    int boat_x;
    int boat_y;
};

void player_io_reset(Game *game);

PlayerIoMessage *player_io_note(Game *game, const char *header, const char *body);
PlayerIoMessage *player_io_note_in_place(Game *game, const char *header, const char *body);
PlayerIoMessage *player_io_note_face(Game *game, const char *header, const char *body, int face_kind,
                                     int face_index);
PlayerIoMessage *player_io_note_scene(Game *game, const char *header, const char *body, int class_index);
PlayerIoMessage *player_io_note_scene_event(Game *game, const char *header, const char *body,
                                            int scene_index);

PlayerIoMessage *player_io_ask(Game *game, int question, int answer_type, const char *header,
                               const char *body);
PlayerIoMessage *player_io_ask_face(Game *game, int question, int answer_type, const char *header,
                                    const char *body, int face_kind, int face_index);
PlayerIoMessage *player_io_ask_in_place(Game *game, int question, int answer_type, const char *header,
                                        const char *body);
PlayerIoMessage *player_io_ask_scene(Game *game, int question, int answer_type, const char *header,
                                     const char *body);
PlayerIoMessage *player_io_ask_number(Game *game, int question, const char *header, const char *body,
                                      int max_digits, int max_value);
PlayerIoMessage *player_io_ask_number_in_place(Game *game, int question, const char *header, const char *body,
                                               int max_digits, int max_value);
PlayerIoMessage *player_io_ask_choice(Game *game, int question, const char *header, const char *body,
                                      int choice_count);
PlayerIoMessage *player_io_ask_self(Game *game, int question, int answer_type);

PlayerIoMessage *player_io_screen(Game *game, int view_id, bool replace, const char *header,
                                  const char *body);

PlayerIoMessage *player_io_front(Game *game);
bool player_io_idle(const Game *game);
// Takes off one note or screen request; an ask stays.
void player_io_ack(Game *game);
// Returns how many messages were removed before an ask or the end of the queue.
int player_io_drain_messages(Game *game);

// Removes the head message; the answer handler uses it to take an answered ask off.
void player_io_pop_front(Game *game);
