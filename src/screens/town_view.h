// The town view: the town the hero stands in and its row cursor.
#pragma once

void views_open_town(const char *display_name, const char *town_id, int boat_x, int boat_y);

const char *views_town_name();
const char *views_town_id();
void views_town_boat(int *x, int *y);
int views_town_cursor();
