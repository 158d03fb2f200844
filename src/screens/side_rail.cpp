// The side rail of native modern layouts: five action rows beside the map.
#include "screens/side_rail.h"

int rail_tapped() {
    return 0;
}
