// The gallery's tap checks: each asks the touch layer how a tap on a shot's
// target would resolve against the last drawn frame, counts the check and
// reports a failure on standard error.
#pragma once

// Both counters back to 0 (a gallery run starts here).
void tapcheck_reset();
int tapcheck_count();
int tapcheck_failures();

// The row has a rectangle and a tap at its centre reaches that list and row.
void tap_row(const char *shot, int list, int row);
// The row has no rectangle (it is hidden or covered).
void tap_no_row(const char *shot, int list, int row);
// The key has a button and a tap at its centre reaches that key.
void tap_key(const char *shot, int key);
// A yes/no question: its two rows (modern; with a list, that list's row 0 is
// covered), or an open yes/no prompt (legacy).
void tap_yes_no(const char *shot, int list);
// A message with one way on: its continue row alone (modern; with a list,
// that list's row 0 is covered), or no prompt and none of the legacy row
// buttons A to E left under the message.
void tap_continue(const char *shot, int list);
// A number question: its yes and no rows and, with arrows, the stepper's up
// and down keys (modern), or an open text prompt (legacy).
void tap_number(const char *shot, bool arrows);
// The castle count stepper: its confirm and close rows, nothing beyond, and
// the up and down keys.
void tap_stepper(const char *shot);
// The last page opened in the frame: a tap outside it and a tap on its edge
// give the keys it declared. Nothing when the frame opened no page.
void tap_page_checks(const char *shot);
