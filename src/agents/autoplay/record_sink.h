// The record sink: the primitives of the path the solver found, kept for the
// visible replay.
#pragma once

void recsink_free();
