#pragma once
// What the browser's presentation adds to the video port: video_present() only keeps
// the picture, and each refresh of the display shows the last one kept, once,
// however many game frames ran in it.

// Puts the last picture kept by video_present() on the canvas, if there is a
// new one since the last call.
void present_show();
