// The gameplay recorder: a recording of the played game, one snapshot and
// picture per event, assembled into an MP4 movie at shut-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;

// Longest path of the recorder's folder and of the files in it.
constexpr int RECORDER_PATH_MAX = 511;

// Starts a recording written to output_path at shut-down; ignored for an
// empty path or while one is active. The snapshots and pictures go into a new
// private folder under $TMPDIR (else /tmp); when it cannot be made the
// recorder stays inactive.
void recorder_init(const char *output_path);
bool recorder_active();
// The recording's folder and the movie's path; null while inactive.
const char *recorder_temp_dir();
const char *recorder_output_path();
// What later events capture; they may be called again, and null detaches.
void recorder_attach_state(Game *game, Map *map, Fog *fog);
void recorder_attach_render_target(RenderTarget *target);
// True when a recording was active and captured at least one event. Removes
// the folder with everything in it (unless recorder_keep asked to leave it);
// the recorder is inactive afterwards.
bool recorder_shutdown();
// For a movie that could not be made: the shut-down leaves the folder with
// the pictures and the manifest in place, so that nothing recorded is lost.
// The folder, or null when nothing was recorded (nothing is then kept).
const char *recorder_keep();

// Whether a movie can be written at `path`: a file that exists must be
// writable and no folder; a new one must be creatable in an existing folder
// (it is made and removed again). On false `reason` says why.
bool recorder_output_writable(const char *path, char *reason, size_t size);

// Records one event under `label` when a movie recording is active and a game
// is attached to it; otherwise does nothing. Never fails towards the caller:
// an event whose snapshot cannot be made is dropped with its number, a file
// that cannot be written is skipped.
void recorder_capture(const char *label);

// Appends one line to the folder's manifest, opening and closing the file each
// time; the line is dropped when the path is too long or the file will not open.
void append_manifest(uint64_t seq, uint64_t ms, const char *trigger, const char *json_name,
                     const char *png_name);
