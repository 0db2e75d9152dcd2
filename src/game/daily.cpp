// Daily seeds: the number of the day since 2000-01-01 under a tag, through an
// invertible mix of 31 bits, with the top bit set; and the day's launch point,
// so that the day's keys are not every day's.

#include "daily.h"

#include <cstdint>

#include "misc.h"

namespace {

const uint32_t LOW_31 = 0x7FFFFFFFu;
const uint32_t TOP_BIT = 0x80000000u;
// Days of 2000..2199 take 17 bits; the 14 bits above them hold the tag, so
// that one seed of that half in about 29 400 reads as a day.
const int DAY_BITS = 17;
const uint32_t TAG = 0x2D5Bu;
const uint32_t MIX = 0x2C1B3C6Du;

// The inverse of an odd number modulo 2^31, by Newton's iteration.
constexpr uint32_t inverse_31(uint32_t odd)
{
    uint32_t x = odd;
    for (int i = 0; i < 5; ++i)
        x = x * (2u - odd * x);
    return x & LOW_31;
}
const uint32_t UNMIX = inverse_31(MIX);
static_assert(((MIX * inverse_31(MIX)) & LOW_31) == 1u, "the mix must be invertible");

// A shift of 16 or more is its own inverse on 31 bits.
uint32_t mix(uint32_t x)
{
    x ^= x >> 16;
    x = (x * MIX) & LOW_31;
    x ^= x >> 16;
    x = (x * MIX) & LOW_31;
    x ^= x >> 16;
    return x;
}

uint32_t unmix(uint32_t x)
{
    x ^= x >> 16;
    x = (x * UNMIX) & LOW_31;
    x ^= x >> 16;
    x = (x * UNMIX) & LOW_31;
    x ^= x >> 16;
    return x;
}

bool leap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month)
{
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : DAYS[month - 1];
}

int days_in_year(int year)
{
    return leap(year) ? 366 : 365;
}

bool valid_date(int year, int month, int day)
{
    return year >= DAILY_FIRST_YEAR && year <= DAILY_LAST_YEAR && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

// Counted year by year: 200 years are few, and nothing here can be off by one
// calendar rule that a formula hides.
int day_number(int year, int month, int day)
{
    int number = 0;
    for (int y = DAILY_FIRST_YEAR; y < year; ++y)
        number += days_in_year(y);
    for (int m = 1; m < month; ++m)
        number += days_in_month(year, m);
    return number + day - 1;
}

bool date_of_number(int number, int& year, int& month, int& day)
{
    int y = DAILY_FIRST_YEAR;
    while (y <= DAILY_LAST_YEAR && number >= days_in_year(y))
        number -= days_in_year(y++);
    if (y > DAILY_LAST_YEAR)
        return false;
    int m = 1;
    while (number >= days_in_month(y, m))
        number -= days_in_month(y, m++);
    year = y;
    month = m;
    day = number + 1;
    return true;
}

}  // namespace

unsigned daily_seed(int year, int month, int day)
{
    if (!valid_date(year, month, day))
        return 0;
    const uint32_t tagged = (TAG << DAY_BITS) | static_cast<uint32_t>(day_number(year, month, day));
    return TOP_BIT | mix(tagged);
}

bool daily_day_of_seed(unsigned seed, int& year, int& month, int& day)
{
    if ((seed & TOP_BIT) == 0)
        return false;
    const uint32_t tagged = unmix(seed & LOW_31);
    if (tagged >> DAY_BITS != TAG)
        return false;
    return date_of_number(static_cast<int>(tagged & ((1u << DAY_BITS) - 1)), year, month, day);
}

bool daily_today(time_t now, int& year, int& month, int& day)
{
    struct tm date;
    if (gmtime_r(&now, &date) == nullptr)
        return false;
    year = date.tm_year + 1900;
    month = date.tm_mon + 1;
    day = date.tm_mday;
    return true;
}

float daily_launch_x(unsigned seed)
{
    int year, month, day;
    if (!daily_day_of_seed(seed, year, month, day))
        return GAME.lander_launch_xpos;
    // In integers: the place must not depend on a platform's float rounding.
    const long long width = GAME.level_map_width;
    const long long along = static_cast<long long>(day_number(year, month, day)) * GAME.daily_launch_step;
    return static_cast<float>((along % width + width) % width);
}
