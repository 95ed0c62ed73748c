#pragma once
// The widget's compiled-in resources live in a static library: they must be registered once at
// start (the executable and the tests call this after creating the application object and before
// creating any window). Where the system has no Tahoma, the bundled metric-compatible Tahoma is
// registered too, so the windows keep their designed look on any desktop.
void InitVetrnikResources();

// True when the windows draw with the bundled Tahoma (the system had none of its own).
bool UsingBundledTahoma();

// Called before InitVetrnikResources: the bundled Tahoma is not registered, and the windows draw
// with the system's fonts as they are (the layout check runs so on a system without Tahoma).
void SkipBundledTahoma();
