// The play loop's pumps that turn rule outcomes into notes for the player:
// the temporary death, the three notes of a week end and the king's audience.
#include "app/shell_pumps.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "resources/resources.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/game.h"
#include "world/zone_travel.h"

namespace {

// These sizes include the closing zero byte; text that does not fit is cut.
constexpr int HEADER_SIZE = 64;
constexpr int ASTROLOGY_SIZE = 448;
constexpr int BUDGET_SIZE = 320;
// One row each for gold on hand, payment, boat, army and balance. The label and value arrays in
// post_budget must keep this length and the same order.
constexpr int BUDGET_ROWS = 5;
constexpr int TROOP_NAME_MAX = 15;
constexpr int INTRO_SIZE = 400;

// A null resource record counts as not modern, so a true result also tells the caller that res can
// be read.
bool modern(const Resources *res) {
    return res && res->render.mode == RENDER_MODERN;
}

const char *troop_name(const char *troop_id) {
    const TroopDef *troop = troop_by_id(troop_id);
    return troop && troop->name[0] ? troop->name : troop_id;
}

// Fills the template's WEEK entry from pending_week_id; week 7 is passed as the text "7". The
// astrology and budget notes share it and so show the same number.
void week_header(const char *templ, char out[HEADER_SIZE]) {
    char week[16];
    std::snprintf(week, sizeof week, "%d", pending_week_id);
    const TemplatePair pair{"WEEK", week};
    resources_format_template(out, HEADER_SIZE, templ, &pair, 1);
}

// Builds the first week note: the week's troop and, if a spell was renewed, a second paragraph
// about it.
void post_astrology(Game *game, const Resources *res) {
    char header[HEADER_SIZE];
    week_header(res->banners.astrology_header, header);
    const TroopDef *troop = troop_by_index(pending_astrology_troop_idx);
    const TemplatePair troop_pair{"TROOP", troop ? troop->name : ""};
    char body[ASTROLOGY_SIZE];
    resources_format_template(body, sizeof body, res->banners.astrology_body, &troop_pair, 1);
    // A negative index means no spell was renewed, and the lookup is skipped.
    const SpellDef *spell =
        pending_renewed_spell_idx >= 0 ? spell_by_index(pending_renewed_spell_idx) : nullptr;
    if (spell && res->banners.week_spell_renewed[0]) {
        const TemplatePair spell_pair{"SPELL", spell->name};
        char renewed[LOCALE_TEXT_WIDTH];
        resources_format_template(renewed, sizeof renewed, res->banners.week_spell_renewed, &spell_pair, 1);
        // The paragraph is written over the body's closing zero with only the remaining space as
        // its limit, so a long text is cut and cannot run past the buffer.
        const size_t used = std::strlen(body);
        std::snprintf(body + used, sizeof body - used, "\n\n%s", renewed);
    }
    // The face is addressed by troop index, so it is used only when that index found a troop;
    // otherwise the note goes out plain.
    if (modern(res) && troop)
        player_io_note_face(game, header, body, FACE_TROOP, pending_astrology_troop_idx);
    else
        player_io_note(game, header, body);
}

// One army line of the budget note, with its name cut to TROOP_NAME_MAX characters so that a long
// one cannot widen the column without limit.
struct BudgetStack {
    char name[TROOP_NAME_MAX + 1];
    int upkeep;
};

// The army beside the budget rows: slot order, up to the first empty slot.
int budget_stacks(const Game *game, BudgetStack out[GAME_ARMY_SLOTS]) {
    int n = 0;
    for (const ArmySlot &slot : game->army) {
        if (!slot.troop_id[0] || slot.count <= 0) break;
        std::snprintf(out[n].name, sizeof out[n].name, "%s", troop_name(slot.troop_id));
        out[n].upkeep = GameStackWeeklyUpkeep(slot.troop_id, slot.count);
        ++n;
    }
    return n;
}

// Returns the printed width, which includes a minus sign: 1500 gives 4 and -20 gives 3.
int digits(int value) {
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value);
}

// Adds text at *used and keeps *used at or below size - 1, the place of the closing zero. With
// size 10 and *used 7, "abcdef" adds only "ab"; snprintf reports 6, and the sum 13 is held to 9.
// The next call then returns at once.
void append(char *out, size_t size, size_t *used, const char *text) {
    if (*used + 1 >= size) return;
    const int n = std::snprintf(out + *used, size - *used, "%s", text);
    *used = std::min(size - 1, *used + static_cast<size_t>(n > 0 ? n : 0));
}

// Every column padded to its widest entry, so the figures line up, with the
// given gap between the figures and the troop names.
void budget_columns(const char *const labels[BUDGET_ROWS], const int values[BUDGET_ROWS],
                    const BudgetStack *stacks, int stack_count, const char *gap, char *out, size_t size) {
    // Widths are measured over all rows first, as one long label or figure moves every line. Names
    // are padded on the right and figures on the left, so values 1500 and -20 both take four
    // places.
    int label_w = 0, value_w = 0, troop_w = 0, upkeep_w = 0;
    for (int i = 0; i < BUDGET_ROWS; ++i) {
        label_w = std::max(label_w, static_cast<int>(std::strlen(labels[i])));
        value_w = std::max(value_w, digits(values[i]));
    }
    for (int i = 0; i < stack_count; ++i) {
        troop_w = std::max(troop_w, static_cast<int>(std::strlen(stacks[i].name)));
        upkeep_w = std::max(upkeep_w, digits(stacks[i].upkeep));
    }
    size_t used = 0;
    out[0] = '\0';
    for (int i = 0; i < BUDGET_ROWS; ++i) {
        char line[BUDGET_SIZE];
        // Army stacks share lines with the budget rows from the top. With two stacks, the first
        // two lines carry both halves and the other three end after the figure.
        if (i < stack_count)
            std::snprintf(line, sizeof line, "%-*s %*d%s%-*s %*d\n", label_w, labels[i], value_w, values[i], gap,
                          troop_w, stacks[i].name, upkeep_w, stacks[i].upkeep);
        else
            std::snprintf(line, sizeof line, "%-*s %*d\n", label_w, labels[i], value_w, values[i]);
        append(out, size, &used, line);
    }
}

void post_budget(Game *game, const Resources *res) {
    char header[HEADER_SIZE];
    week_header(res->banners.budget_header, header);
    const BannerTable &b = res->banners;
    const char *const labels[BUDGET_ROWS] = {b.budget_on_hand, b.budget_payment, b.budget_boat, b.budget_army,
                                             b.budget_balance};
    // The values follow the order of the labels above. The balance is the gold held when the note
    // is built, while the other four were stored on the game earlier.
    const int values[BUDGET_ROWS] = {game->last_week_on_hand, game->last_commission, game->last_week_boat,
                                     game->last_week_army, game->gold};
    BudgetStack stacks[GAME_ARMY_SLOTS];
    const int n = budget_stacks(game, stacks);
    char body[BUDGET_SIZE];
    // The legacy box wraps a line of 30 glyphs that a newline follows, and
    // fixed columns of 13 and 8 glyphs give 30 and more for a troop named
    // like "Barbarians": the legacy columns are packed like the modern ones,
    // a glyph apart.
    budget_columns(labels, values, stacks, n, modern(res) ? "  " : " ", body, sizeof body);
    player_io_note(game, header, body);
}

// Returns true only if a note was really posted. A pack without the text, or a week in which no
// troops left, gives false.
bool post_troops_left(Game *game, const Resources *res) {
    char list[TROOPS_LEFT_SIZE];
    if (!res->banners.week_troops_left[0] || !troops_left(game, list)) return false;
    const TemplatePair pair{"TROOPS", list};
    char body[LOCALE_TEXT_WIDTH];
    resources_format_template(body, sizeof body, res->banners.week_troops_left, &pair, 1);
    return player_io_note(game, "", body) != nullptr;
}

}  // namespace

bool pump_week_end_dialog(Game *game) {
    // Phase 0 means no week end is waiting.
    if (!game || pending_week_phase == 0) return false;
    // While a dialog, prompt or view is up the phase stays as it is, so the note is delayed until
    // a later call and not lost.
    if (dialog_is_active() || prompt_is_active() || views_active() != VIEW_NONE) return false;
    const Resources *res = game->resources;
    if (!res) return false;
    // Each call handles one phase, so the notes appear one after another: 1 posts astrology, 2 the
    // budget, and 3 the departed troops.
    switch (pending_week_phase) {
        case 1:
            post_astrology(game, res);
            pending_week_phase = 2;
            return true;
        case 2:
            post_budget(game, res);
            pending_week_phase = 3;
            return true;
        default: {
            // The last phase closes the week end whether or not it had a note to post, so the next
            // call finds nothing pending.
            const bool posted = post_troops_left(game, res);
            pending_week_phase = 0;
            pending_week_paid = 0;
            return posted;
        }
    }
}

bool troops_left(const Game *game, char out[TROOPS_LEFT_SIZE]) {
    // The buffer is emptied before any test, so it holds a valid string even when the result is
    // false.
    out[0] = '\0';
    if (!game) return false;
    const char *names[GAME_ARMY_SLOTS];
    int n = 0;
    for (const ArmySlot &slot : game->left_unpaid)
        if (slot.troop_id[0] && slot.count > 0) names[n++] = troop_name(slot.troop_id);
    if (n == 0) return false;
    size_t used = 0;
    for (int i = 0; i < n; ++i) {
        // The separator goes before each name but the first: two names read "A and B", three read
        // "A, B and C".
        if (i > 0) append(out, TROOPS_LEFT_SIZE, &used, i == n - 1 ? " and " : ", ");
        append(out, TROOPS_LEFT_SIZE, &used, names[i]);
    }
    return true;
}

// Shared by the king's intro and his answer, so both fill the same four entries from the same
// count.
void audience_substitute(const Game *game, int count, const char *templ, char *out, size_t size) {
    if (!out || size == 0) return;
    char needed[16];
    // A negative count is shown as 0.
    std::snprintf(needed, sizeof needed, "%d", std::max(count, 0));
    const TemplatePair pairs[] = {
        {"S", count == 1 ? "" : "s"},
        {"NEEDED", needed},
        {"NAME", game ? game->name : ""},
        {"RANK", game ? game->rank_title : ""},
    };
    resources_format_template(out, static_cast<int>(std::min<size_t>(size, INT_MAX)), templ, pairs, 4);
}

// The audience is decided first, and both texts are built from its result. The answer waits in
// pending_audience_message while the intro is shown, until post_audience_reply delivers it.
void run_audience_dialog(Game *game, const CastleDef *castle) {
    if (!game || !castle) return;
    int needed = 0;
    const int result = GameAudienceWithKing(game, &needed);
    const CastleAudienceTexts &texts = castle->audience;
    // Result 1 is a promotion, 0 means more is still needed, and any other value gets the final
    // rank text.
    const char *answer = result == 1 ? texts.rank_up : result == 0 ? texts.more_needed : texts.final_rank;
    audience_substitute(game, needed, answer, pending_audience_message, sizeof pending_audience_message);
    char intro[INTRO_SIZE];
    audience_substitute(game, needed, texts.intro, intro, sizeof intro);
    player_io_note_in_place(game, nullptr, intro);
}

void post_audience_reply(Game *game) {
    if (!game || !pending_audience_message[0]) return;
    char reply[sizeof pending_audience_message];
    // The reply is copied and the pending text cleared before any note is posted, so a second call
    // finds nothing and the reply is given once.
    std::snprintf(reply, sizeof reply, "%s", pending_audience_message);
    pending_audience_message[0] = '\0';
    // A note, and the dialog that shows it, hold less than a reply may run
    // to: a longer one goes on in the next note, broken between words.
    constexpr size_t part = static_cast<size_t>(std::min(PIO_BODY_SIZE, DIALOG_BODY_SIZE)) - 1;
    const char *rest = reply;
    while (*rest) {
        size_t take = std::strlen(rest), skip = 0;
        if (take > part) {
            take = part;
            // The search starts at the character just after the piece, so a word ending exactly at
            // the limit stays whole. With a limit of 10, "hello world again" breaks at index 5:
            // "hello" is posted, the space is skipped, and the rest begins at "world". If no break
            // is found, the piece is cut at the limit and nothing is skipped.
            for (size_t i = part; i > 0; --i)
                if (rest[i] == ' ' || rest[i] == '\n') {
                    take = i;
                    skip = 1;
                    break;
                }
        }
        char body[part + 1];
        std::memcpy(body, rest, take);
        body[take] = '\0';
        player_io_note(game, nullptr, body);
        rest += take + skip;
    }
}

// The rules apply the defeat first, then one note tells of it. Modern mode tries the hero's
// disgraced scene, then the portrait of the home castle, then a plain note.
void perform_temp_death(Game *game, Map *map, Fog *fog, const Resources *resources) {
    if (!game) return;
    GameTempDeath(game, map, fog, resources);
    const char *text = resources ? resources->banners.temp_death : "";
    // Null resources also leave here, so the lookups below have a record to work with.
    if (!modern(resources)) {
        player_io_note(game, nullptr, text);
        return;
    }
    const ClassHeroArt *art = resources_class_hero(resources, game->class_id);
    const ClassDef *cls = class_by_id(game->class_id);
    // The scene is addressed by class index, so the picture alone is not enough; the class must be
    // found too.
    if (art && art->disgraced[0] && cls) {
        player_io_note_scene(game, nullptr, text, cls->index);
        return;
    }
    const CastleDef *home = resources_home_castle(resources);
    // Without a home castle the index is -1, which leads to the plain note just as an unknown
    // portrait does.
    const int portrait = home ? resources_portrait_index(resources, home->portrait) : -1;
    if (portrait >= 0)
        player_io_note_face(game, nullptr, text, FACE_PORTRAIT, portrait);
    else
        player_io_note(game, nullptr, text);
}
