#pragma once
#include "app/CommandLine.h"
#include "engine/core/Math.h"

/// Plays in a resizable window on the real clock: the phone-portrait canvas letterboxed into
/// the window, the mouse as the finger, Escape as the back key, sound through SDL_mixer (silent
/// when no device opens). Returns the exit code; 1 when there is no display to open a window on.
int RunWindow(const AppOptions& options);

/// A window point (window coordinates) in canvas screen units (top-left origin, y down), for a
/// window of `windowSize` whose renderer draws `outputSize` pixels (they differ on high-DPI
/// screens) with the canvas letterboxed in the middle.
Engine::Vec2 WindowToCanvas(Engine::Vec2 point, Engine::Vec2 windowSize, Engine::Vec2 outputSize,
                            Engine::Vec2 canvasSize);
