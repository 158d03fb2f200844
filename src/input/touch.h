// Touch regions and the tap processing at the end of every frame.
#pragma once

// The end-of-frame processing, called only by frame_host_end_frame: ends this
// frame's injections (a key queued for the next frame moves in) and samples
// touch point 0. Tap regions do not exist yet, so no tap is resolved.
void touch_frame();
