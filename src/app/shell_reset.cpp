// The modules' state back to its start, for a new game run and the shut-down.
#include "app/shell_reset.h"

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_shell.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_shell.h"
#include "app/fast_quit.h"
#include "app/prompt_dispatch.h"
#include "app/world_walk.h"
#include "audio/audio.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_input.h"
#include "resources/resources.h"
#include "save/save_paths.h"
#include "screens/combat_render.h"
#include "screens/legacy_view_renderer.h"
#include "screens/modern_castle.h"
#include "screens/spells_gate_controls.h"
#include "screens/startup_flow.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"

// Clears state that lives inside the modules, in two tiers that take no arguments and return
// nothing. The smaller tier puts away what one game run left behind and is called between two
// runs; the larger begins with the smaller and then clears what outlasts a run. release_all calls
// the larger one as its last step, after the window is closed and the pack stack is cleared.
void shell_reset_game_run() {
    views_set(VIEW_NONE);
    dialog_dismiss();
    prompt_dismiss();
    toast_show("");
    pending_reset();
    fast_quit_reset();
    prompt_dispatch_reset();
    spells_adventure_reset_ui();
    loc_deal_clear();
    shell_goto_cancel();
    views_spells_gate_controls_reset();
    views_render_game_start();
    combat_render_reset();
}

void shell_reset_process() {
    shell_reset_game_run();
    // release_all has already shut the audio down by the time it gets here, so audio_shutdown has
    // to bear a second call.
    audio_shutdown();
    shell_autoplay_end();
    shell_demo_end();
    views_reset();
    startup_flow_reset();
    touch_reset();
    input_reset();
    platform_input_reset();
    present_reset();
    layout_reset();
    // What the command line set before the pack was opened.
    SavePathSetDirOverride(nullptr);
    resources_set_locale(nullptr);
    demo_set_verbose(false);
    tmk_diag_set_verbose(false);
}
