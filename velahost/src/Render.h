// Drawing a whole view: model elements with depth, then view transients and tool decorations.
#pragma once

namespace velahost {

class ViewportImpl;

// Redraws the view into its canvas; returns the number of primitives drawn.
int RenderView(ViewportImpl& viewport);

}  // namespace velahost
