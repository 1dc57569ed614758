#pragma once
// The clamp every gauge's value routine uses, with its tests in this order:
// above the maximum gives the maximum; otherwise at or above the minimum passes;
// otherwise (below the minimum, or not a number) the minimum.
inline double clamp_gauge_value(double value, double minimum, double maximum) {
  if (value > maximum) return maximum;
  if (value >= minimum) return value;
  return minimum;
}
