// replay_dump under node: emscripten's SDL_Init listens to the page's events
// node has no page, so these listen to nothing.
var nodePage = {addEventListener: function() {}, removeEventListener: function() {}};
if (typeof window === 'undefined') globalThis.window = nodePage;
if (typeof document === 'undefined') globalThis.document = nodePage;
// Nor joysticks.
if (typeof navigator === 'undefined') globalThis.navigator = {};
