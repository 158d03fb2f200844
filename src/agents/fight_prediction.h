// Fight prediction for the agents, and the notes on the sieges of a solved path.
#pragma once

// One line per siege of the path in the record sink.
void autoplay_print_sieges();
