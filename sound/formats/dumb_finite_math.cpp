// DUMB's static archive was compiled with finite-only math, so it calls the C library's old
// finite entry points, which the C library still provides to old programs but no longer lets new
// ones link against. These give the same results through the ordinary functions.
#include <cmath>

extern "C" {

double __pow_finite(double x, double y) { return std::pow(x, y); }
double __exp_finite(double x) { return std::exp(x); }
double __log_finite(double x) { return std::log(x); }

}  // extern "C"
