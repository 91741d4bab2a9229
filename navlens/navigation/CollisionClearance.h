// The distances of collision testing: the foot in design units and the clearance a move keeps
// from an obstacle. Pure functions of the active model; host user-interface thread only.
#pragma once

// Design units per foot of the active model (0 without one).
double UorsPerFoot();

// The distance a move of `step` design units must keep from an obstacle: max(1.5 step, one foot).
double CollisionClearance(double step);
