// Touch regions and the tap processing at the end of every frame.
#include "input/touch.h"

#include "input/input.h"

void touch_frame() {
    input_host_clear_injected();
    input_touch_sample();
}
