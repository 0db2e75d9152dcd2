// The browser tells the page itself when a pad goes: nothing to watch.

#include "pad_watch.h"

void pad_watch_mark() {}

int pad_watch_opened_device()
{
    return -1;
}

bool pad_watch_hung_up(int)
{
    return false;
}
