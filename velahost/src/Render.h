// Drawing a whole view: model elements with depth, then view transients and tool decorations.
#pragma once

namespace velahost {

class ViewportImpl;

// The draw purpose of a normal update of a view.
constexpr int kDrawPurposeUpdate = 32;

// Redraws the view into its canvas: the transient handlers' pre-update pass, the model, the
// transients, the tools' decorations. purpose is what the transient handlers' context reports.
// Returns the number of primitives drawn.
int RenderView(ViewportImpl& viewport, int purpose = kDrawPurposeUpdate);

}  // namespace velahost
