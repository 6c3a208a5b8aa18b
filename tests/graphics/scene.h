// One scene drawn through the graphics layer's operations, the same for the
// headless golden image and for the real X window.
#pragma once

// Draws into the open 320 × 250 window.
void DrawTestScene();
