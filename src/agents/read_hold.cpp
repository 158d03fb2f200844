// The read hold the visible agents share: what the rules open stays up for
// its reading time, then goes.
#include "agents/read_hold.h"

#include "screens/views.h"
#include "uikit/dialog.h"

bool read_hold_tick(bool *holding, double *hold_until, double now, double dwell, bool covered) {
    if (*holding) {
        if (now < *hold_until) return true;
        *holding = false;
        if (dialog_is_active()) {
            dialog_dismiss();
            return true;
        }
        if (views_active() != VIEW_NONE) {
            views_dismiss();
            return true;
        }
        return false;
    }
    if (!covered) return false;
    *holding = true;
    *hold_until = now + dwell;
    return true;
}
