// The audio service's slots: each holds a handle of the platform mixer. The
// mixer decodes streams on the device's own thread, so nothing has to feed
// them from the frame loop.
#include "audio/audio_backend.h"

#include "platform/platform_audio.h"

namespace {

// Gives callers small slot numbers in place of mixer handles, with separate tables for sounds and
// streams, so one number can name a sound and a stream at once. A load takes the lowest unused
// slot and a free clears it for reuse, so a number kept after its free may later name something
// else. Sounds can also be loaded as a batch, begun in one call and turned into slots by a second.
struct Slot {
    bool used;
    int handle;
};

Slot s_sounds[AUDIO_SOUND_SLOTS];
Slot s_streams[AUDIO_STREAM_SLOTS];

// Gives null for -1, for a number out of range and for a slot already freed, so callers may pass
// the result of a failed load without checking it.
const Slot *slot_at(const Slot *slots, int count, int slot) {
    if (slot < 0 || slot >= count || !slots[slot].used) return nullptr;
    return &slots[slot];
}

int free_slot(const Slot *slots, int count) {
    for (int i = 0; i < count; i++)
        if (!slots[i].used) return i;
    return -1;
}

}  // namespace

bool audio_backend_open() {
    return platform_audio_open();
}

void audio_backend_start() {
    platform_audio_start();
}

// The slot tables are left as they are; audio_shutdown frees the slots of an opened service before
// it closes the device.
void audio_backend_close() {
    platform_audio_close();
}

bool audio_backend_ready() {
    return platform_audio_ready();
}

int audio_backend_sound_load(const char *file_type, const unsigned char *bytes, size_t size) {
    // Looking for a slot first means that a full table returns -1 before the mixer has made a
    // handle that would need freeing.
    int slot = free_slot(s_sounds, AUDIO_SOUND_SLOTS);
    if (slot < 0) return -1;
    int handle = platform_sound_load(file_type, bytes, size);
    if (handle < 0) return -1;
    s_sounds[slot] = Slot{true, handle};
    return slot;
}

void audio_backend_sounds_begin(int count, const char *const *file_types, const unsigned char *const *bytes,
                                const size_t *sizes) {
    // More than the slots could never all be kept.
    if (count > AUDIO_SOUND_SLOTS) count = 0;
    platform_sounds_begin(count, file_types, bytes, sizes);
}

// The slots array needs room for each sound of the batch. A sound that failed keeps its place as
// -1, so positions still match the order begun: handles 7, -1, 9 with an empty table give slots 0,
// -1, 1.
void audio_backend_sounds_finish(int *slots, int *count) {
    int handles[AUDIO_SOUND_SLOTS];
    int n = platform_sounds_finish(handles);
    for (int i = 0; i < n; i++) {
        // A good handle that finds no free slot is released below, since nothing would refer to it
        // afterwards.
        int slot = handles[i] >= 0 ? free_slot(s_sounds, AUDIO_SOUND_SLOTS) : -1;
        if (slot >= 0)
            s_sounds[slot] = Slot{true, handles[i]};
        else if (handles[i] >= 0)
            platform_sound_free(handles[i]);
        slots[i] = slot;
    }
    *count = n;
}

void audio_backend_sound_free(int slot) {
    if (!slot_at(s_sounds, AUDIO_SOUND_SLOTS, slot)) return;
    platform_sound_free(s_sounds[slot].handle);
    // Cleared only after the handle is released, because the slot holds it; a second free of the
    // same slot then does nothing.
    s_sounds[slot] = Slot{};
}

void audio_backend_sound_play(int slot) {
    if (const Slot *s = slot_at(s_sounds, AUDIO_SOUND_SLOTS, slot)) platform_sound_play(s->handle);
}

bool audio_backend_sound_playing(int slot) {
    const Slot *s = slot_at(s_sounds, AUDIO_SOUND_SLOTS, slot);
    return s && platform_sound_playing(s->handle);
}

void audio_backend_sound_volume(int slot, float volume) {
    if (const Slot *s = slot_at(s_sounds, AUDIO_SOUND_SLOTS, slot)) platform_sound_volume(s->handle, volume);
}

int audio_backend_stream_load(const char *file_type, const unsigned char *bytes, size_t size, bool looping) {
    int slot = free_slot(s_streams, AUDIO_STREAM_SLOTS);
    if (slot < 0) return -1;
    int handle = platform_stream_load(file_type, bytes, size, looping);
    if (handle < 0) return -1;
    s_streams[slot] = Slot{true, handle};
    return slot;
}

void audio_backend_stream_free(int slot) {
    if (!slot_at(s_streams, AUDIO_STREAM_SLOTS, slot)) return;
    platform_stream_free(s_streams[slot].handle);
    s_streams[slot] = Slot{};
}

void audio_backend_stream_play(int slot) {
    if (const Slot *s = slot_at(s_streams, AUDIO_STREAM_SLOTS, slot)) platform_stream_play(s->handle);
}

void audio_backend_stream_stop(int slot) {
    if (const Slot *s = slot_at(s_streams, AUDIO_STREAM_SLOTS, slot)) platform_stream_stop(s->handle);
}

// False for an unused slot as well as for a stream that is not playing.
bool audio_backend_stream_playing(int slot) {
    const Slot *s = slot_at(s_streams, AUDIO_STREAM_SLOTS, slot);
    return s && platform_stream_playing(s->handle);
}

void audio_backend_stream_volume(int slot, float volume) {
    if (const Slot *s = slot_at(s_streams, AUDIO_STREAM_SLOTS, slot))
        platform_stream_volume(s->handle, volume);
}
