// The modern list widget: row geometry of every modern list (also the modern
// touch unit).
#pragma once

// Row height in design pixels; taller when running as a touch device.
int ml_row_h();
// Rows that fit a height (at least 1), and the height of n rows.
int ml_list_fit(int height);
int ml_list_height(int n);
