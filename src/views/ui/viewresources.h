#pragma once
// The picture windows' built-in resources (the radar placeholder animation) live in a static
// library; this registers them. Called once by ViewsModule; calling it again is harmless.
void InitViewsResources();

// Resource path of the radar window's placeholder animation (160 x 120, 24 frames).
inline constexpr const char* RadarPlaceholderResource = ":/views/placeholder-radar.gif";
