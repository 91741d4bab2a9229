// EdgeColour: the colours of the camera glyph and its handles, made for a viewport.
// User-interface thread only (it asks the view manager for the contrast colour of a view).
#pragma once

#include "velahost/XenTypes.h"

class Viewport;

// Colour n made with viewport->MakeTrgbColor at `transparency`: 0 and 1 blue, 2 green, 3 red,
// 4 yellow, 5 the contrast-to-background colour of view `view` (white unless view < 8 is active),
// 6 grey-green (100, 128, 128), anything else white. 0 for a null viewport.
TrgbColor EdgeColour(int n, Viewport* viewport, int transparency, int view);
