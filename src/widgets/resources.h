#pragma once
// The shell's compiled-in resources live in a static library: they must be registered once at
// start (the executable and the tests call this before creating any window).
void InitVetrnikResources();
