// DisplaySpeeds: the navigation speeds as the user sees them, in kilometres or miles per hour by the
// active model's master unit. User-interface thread only.
#pragma once

// 2 when the active model's master unit is metric, else 1.
int SpeedUnitSystem();
// Metres per second <-> kilometres or miles per hour, by SpeedUnitSystem().
double ToDisplaySpeed(double metresPerSecond);
double FromDisplaySpeed(double displaySpeed);
// Recomputes the three display speeds of g_guiItemsData and re-synchronises the dialog's speed items.
void RefreshDisplaySpeeds();
