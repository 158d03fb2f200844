// The pack's intro slide show. Placeholder reader: no script is read yet.
#include "resources/intro.h"

#include <cstdlib>
#include <cstring>

#include "resources/resources.h"

void res_parse_intro(Resources *, const cJSON *, const cJSON *) {}

void res_intro_free(IntroScript *intro) {
    if (!intro) return;
    for (int b = 0; b < intro->beat_count && intro->beats; ++b) {
        IntroBeat *beat = &intro->beats[b];
        for (int a = 0; a < beat->actor_count && beat->actors; ++a)
            free(beat->actors[a].frames);
        free(beat->actors);
        free(beat->say);
        free(beat->card);
        free(beat->face_frames);
        free(beat->flashes);
        free(beat->sounds);
    }
    free(intro->beats);
    free(intro->scenes);
    memset(intro, 0, sizeof *intro);
}

bool resources_has_intro(const Resources *res) {
    return res && res->intro.beat_count > 0 && res->intro.total_length > 0;
}

const IntroBeat *resources_intro_beat_at(const IntroScript *intro, double t) {
    if (!intro || !intro->beats || intro->beat_count <= 0 || t < 0 || t >= intro->total_length)
        return nullptr;
    for (int i = 0; i < intro->beat_count; ++i)
        if (t < intro->beats[i].start + intro->beats[i].duration) return &intro->beats[i];
    return nullptr;
}
