#pragma once
// The day's terrain: a seed made from a UTC date, the same on every platform,
// from which everyone flies the same pads from the same launch point on the
// same day; and the day read back from such a seed, so that a flight can say
// which day it flew.

#include <ctime>

// The first and last years that have a daily seed.
constexpr int DAILY_FIRST_YEAR = 2000;
constexpr int DAILY_LAST_YEAR = 2199;

// The seed of a day of DAILY_FIRST_YEAR..DAILY_LAST_YEAR (month 1-12, day
// 1-31 as the calendar has it). Every such seed has its top bit set, so that
// the small seeds of a start-up clock never read as a day. 0 for a date that
// is not a day of those years.
unsigned daily_seed(int year, int month, int day);

// The day whose daily_seed() is `seed`; false, touching nothing, for any seed
// that daily_seed() does not make.
bool daily_day_of_seed(unsigned seed, int& year, int& month, int& day);

// The UTC date at `now`; false when the clock's value has no date.
bool daily_today(time_t now, int& year, int& month, int& day);

// Where along the wrapping terrain a game started with `seed` launches every
// lander, in whole units of x: for a daily seed the day's own place,
// GAME.daily_launch_step further along GAME.level_map_width than the day
// before's (2000-01-01 at 0); for any other seed GAME.lander_launch_xpos.
float daily_launch_x(unsigned seed);
