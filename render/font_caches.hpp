#pragma once
// The font caches that cairo and fontconfig fill on the first text drawn live until the
// process ends, and a leak checker at exit reports them as leaks. In builds with the
// address sanitizer this releases them at exit, so that its leak check reports only real
// leaks; elsewhere it does nothing (the caches go with the process).

namespace render {

// Call before drawing text; registers the release once per process. The release runs after
// main returns and assumes that no cairo object is alive by then.
void releaseFontCachesAtExit();

}  // namespace render
