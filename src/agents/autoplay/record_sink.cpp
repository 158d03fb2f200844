// The record sink: the primitives of the path the solver found, kept for the
// visible replay.
#include "agents/autoplay/record_sink.h"

void recsink_free() {}
