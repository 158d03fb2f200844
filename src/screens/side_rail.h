// The side rail of native modern layouts: five action rows beside the map.
#pragma once

// The action of the rail row tapped at the end of the last frame, else 0.
int rail_tapped();
