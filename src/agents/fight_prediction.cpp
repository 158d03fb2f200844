// Fight prediction for the agents, and the notes on the sieges of a solved path.
#include "agents/fight_prediction.h"

// The record sink holds no path yet, so there is no siege to tell about.
void autoplay_print_sieges() {}
