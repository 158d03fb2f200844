// The gameplay recorder: a recording of the played game, one snapshot and
// picture per event, assembled into an MP4 movie at shut-down.
#pragma once

#include "platform/platform_render.h"

struct Game;
struct Map;
struct Fog;

// Starts a recording written to output_path at shut-down; ignored for an
// empty path or while one is active.
void recorder_init(const char *output_path);
bool recorder_active();
const char *recorder_temp_dir();
const char *recorder_output_path();
// What later events capture; null detaches.
void recorder_attach_state(Game *game, Map *map, Fog *fog);
void recorder_attach_render_target(RenderTarget *target);
// True when a recording was active and captured at least one event; the
// recorder is inactive afterwards.
bool recorder_shutdown();

// Records one event under `label` when a movie recording is active and a game
// is attached to it; otherwise does nothing. Never fails towards the caller.
void recorder_capture(const char *label);
