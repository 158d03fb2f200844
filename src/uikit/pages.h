// Modern pages: the per-frame page state of the UI kit.
#pragma once

// Starts a frame's drawing with no pages opened, bare mode off and no combat
// field; called by the presentation and by the start-up flow.
void page_frame_begin();
