// The filter designs: which sections each filter type code builds, and the biquad of each
// kind of section and band, computed as the console computes them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/foundation/eq_levels.h"
#include "ui/foundation/eq_math.h"

namespace vorante {

using eq_detail::angular;

namespace {

// Shelves treat any q above this as this.
constexpr double eq_shelf_q_limit = 2.0;

// Rounds to single precision; absurd inputs saturate instead of overflowing the cast.
double single(double v) {
  // std::clamp returns a NaN unchanged, and 1e300 or an infinity becomes float's largest value,
  // about 3.4e38. The result is the float widened back to double, so callers go on in double with
  // a value already rounded to single precision.
  constexpr double largest = std::numeric_limits<float>::max();
  return static_cast<float>(std::isnan(v) ? v : std::clamp(v, -largest, largest));
}

// Q constants of the filter families. High-pass and low-pass values differ slightly in the
// console's tables; both are used as they are.
constexpr double bw2_hp = 0.707106544800711;
// Each _hp constant appears only in rows of even codes and each _lp constant only in rows of odd
// codes, which matches the high_pass flag that design_of derives from parity.
constexpr double bw2_lp = 0.7071446287005226;
constexpr double bessel_hp = 0.5773504926818718;
constexpr double bessel_lp = 0.5774155654292669;
constexpr double unity_hp = 0.9999992045996837;
constexpr double unity_lp = 0.9997589510477013;
constexpr double bw4a_hp = 1.3065644940070889;
constexpr double bw4b_hp = 0.5411964065845227;
constexpr double bw4a_lp = 1.3067514717803075;
constexpr double bw4b_lp = 0.5411366136198881;

// q is 0 here because build_section reads q only for second_order sections. A zero section builds
// the all-zero biquad.
constexpr section_spec first{section_type::first_order, 0.0};
constexpr section_spec zero{section_type::zero, 0.0};
constexpr section_spec sq(double q) { return {section_type::second_order, q}; }

// Only the first `count` entries of `sections` belong to the row. The cascade helpers leave the
// rest value-initialised, and keep and flat rows have no entries at all.
struct design_row {
  design_effect effect;
  int count;
  std::array<section_spec, eq_max_sections> sections;
};

// keep and flat both carry no sections. They differ only in `effect`, which tells design_of's
// caller what to do instead of building a cascade.
constexpr design_row keep{design_effect::keep, 0, {}};
constexpr design_row flat{design_effect::flat, 0, {}};
// Each overload sets count to the number of sections it is given, so a row's count always matches
// its filled entries. The four-section form compiles only if eq_max_sections is at least 4.
constexpr design_row cascade(section_spec a) { return {design_effect::cascade, 1, {a}}; }
constexpr design_row cascade(section_spec a, section_spec b) {
  return {design_effect::cascade, 2, {a, b}};
}
constexpr design_row cascade(section_spec a, section_spec b, section_spec c) {
  return {design_effect::cascade, 3, {a, b, c}};
}
constexpr design_row cascade(section_spec a, section_spec b, section_spec c, section_spec d) {
  return {design_effect::cascade, 4, {a, b, c, d}};
}

// For a code below 8 or above 69, design_of returns a default-constructed filter_design.
constexpr int first_design_code = 8;
constexpr int last_design_code = 69;

// Sections per filter type code, codes 8..69. The slope/family table the user picks from
// lives in app/params/names.h; this is what each of its codes sounds like.
constexpr std::array<design_row, last_design_code - first_design_code + 1> designs{{
    cascade(sq(bw2_hp)),                                                     // 8
    cascade(sq(bw2_lp)),                                                     // 9
    cascade(sq(bessel_hp)),                                                  // 10
    cascade(sq(bessel_lp)),                                                  // 11
    cascade(first, first),                                                   // 12
    cascade(first, first),                                                   // 13
    cascade(first, sq(unity_hp)),                                            // 14
    cascade(first, sq(unity_lp)),                                            // 15
    cascade(first, sq(bessel_hp)),                                           // 16
    cascade(first, sq(bessel_lp)),                                           // 17
    cascade(first, sq(bw2_hp)),                                              // 18
    cascade(first, sq(bw2_lp)),                                              // 19
    cascade(sq(bw4a_hp), sq(bw4b_hp)),                                       // 20
    cascade(sq(bw4a_lp), sq(bw4b_lp)),                                       // 21
    cascade(sq(bessel_hp), sq(bessel_hp)),                                   // 22
    cascade(sq(bessel_lp), sq(bessel_lp)),                                   // 23
    cascade(sq(bw2_hp), sq(bw2_hp)),                                         // 24
    cascade(sq(bw2_lp), sq(bw2_lp)),                                         // 25
    cascade(sq(0.5097956299341924), sq(0.6013447988467182), sq(0.8999759830684372),
            sq(2.5629186436560953)),                                         // 26
    cascade(sq(0.509862408694738), sq(0.6013821034084735), sq(0.9000991248190391),
            sq(2.563485122055519)),                                          // 27
    cascade(sq(bessel_hp), sq(bessel_hp), sq(bessel_hp), sq(bessel_hp)),     // 28
    cascade(sq(bessel_lp), sq(bessel_lp), sq(bessel_lp), sq(bessel_lp)),     // 29
    cascade(sq(bw4a_hp), sq(bw4b_hp), sq(bw4a_hp), sq(bw4b_hp)),             // 30
    cascade(sq(bw4a_lp), sq(bw4b_lp), sq(bw4a_lp), sq(bw4b_lp)),             // 31
    cascade(zero),                                                           // 32
    cascade(zero),                                                           // 33
    keep,                                                                    // 34
    keep,                                                                    // 35
    cascade(zero, zero),                                                     // 36
    cascade(zero, zero),                                                     // 37
    keep,                                                                    // 38
    keep,                                                                    // 39
    cascade(first),                                                          // 40
    cascade(first),                                                          // 41
    cascade(first),                                                          // 42
    cascade(first),                                                          // 43
    cascade(first),                                                          // 44
    cascade(first),                                                          // 45
    cascade(first, sq(1.6180339888271817), sq(0.6180339887902606)),          // 46
    cascade(first, sq(1.6180339888271817), sq(0.6180339887902606)),          // 47
    cascade(first, sq(bessel_hp), sq(bessel_hp)),                            // 48
    cascade(first, sq(bessel_lp), sq(bessel_lp)),                            // 49
    cascade(first, sq(bw2_hp), sq(unity_hp)),                                // 50
    cascade(first, sq(bw2_lp), sq(unity_lp)),                                // 51
    cascade(sq(0.5176381882164414), sq(bw2_hp), sq(1.931851489633714)),      // 52
    cascade(sq(0.5175921050402528), sq(bw2_lp), sq(1.9314301856396467)),     // 53
    cascade(sq(bessel_hp), sq(bessel_hp), sq(bessel_hp)),                    // 54
    cascade(sq(bessel_lp), sq(bessel_lp), sq(bessel_lp)),                    // 55
    cascade(first, first, sq(unity_hp), sq(unity_hp)),                       // 56
    cascade(first, first, sq(unity_lp), sq(unity_lp)),                       // 57
    cascade(first, sq(2.246979603823764), sq(0.8019377357999808),
            sq(0.5549581321144866)),                                         // 58
    cascade(first, sq(2.246979603823764), sq(0.8019377357999808),
            sq(0.5549581321144866)),                                         // 59
    cascade(first, sq(bessel_hp), sq(bessel_hp), sq(bessel_hp)),             // 60
    cascade(first, sq(bessel_lp), sq(bessel_lp), sq(bessel_lp)),             // 61
    cascade(first, sq(unity_hp), sq(bw4a_hp), sq(bw4b_hp)),                  // 62
    cascade(first, sq(unity_lp), sq(bw4a_lp), sq(bw4b_lp)),                  // 63
    flat, flat, flat, flat, flat, flat,                                      // 64..69
}};

}  // namespace

namespace eq_detail {

// A zero section, or any type the switch does not return for, gets all five coefficients 0.
// power_ratio then gives 0/1 at every point, so section_level_db is minus infinity and centi_db
// turns that into eq_level_floor.
biquad build_section(const section_spec& section, bool high_pass, double hz) {
  switch (section.type) {
    case section_type::first_order:
      return high_pass ? first_order_highpass(hz) : first_order_lowpass(hz);
    case section_type::second_order:
      return high_pass ? second_order_highpass(hz, section.q) : second_order_lowpass(hz, section.q);
    case section_type::zero:
      break;
  }
  return {0, 0, 0, 0, 0};
}

}  // namespace eq_detail

// The pole term is -k and the numerator zero sits at DC. At Nyquist the numerator and denominator
// are both 1 + k, so the gain there is exactly 1. At 12000 Hz, w is almost pi/2 and k almost 0,
// which gives roughly {0.5, -0.5, 0, 0, 0}.
biquad first_order_highpass(double hz) {
  const double w = angular(hz);
  const double k = std::cos(w) / (1 + std::sin(w));
  return {(1 + k) / 2, -(1 + k) / 2, 0, -k, 0};
}

// The zero sits at Nyquist. At DC the numerator and denominator are both 1 - k, so the gain at 0
// Hz is exactly 1 unless k is 1.
biquad first_order_lowpass(double hz) {
  const double w = angular(hz);
  const double k = std::cos(w) / (1 + std::sin(w));
  return {(1 - k) / 2, (1 - k) / 2, 0, -k, 0};
}

namespace {

// What the second-order high- and low-pass share: cos w, alpha and the a0 they divide by.
struct second_order_terms {
  double c;
  double alpha;
  double d;
};

// Every coefficient is divided by d = 1 + alpha so that the leading denominator term is 1. q is a
// divisor and must not be zero.
second_order_terms second_order_at(double hz, double q) {
  const double w = angular(hz);
  const double alpha = std::sin(w) / (2 * q);
  return {std::cos(w), alpha, 1 + alpha};
}

}  // namespace

// At 12000 Hz with q = bw2_hp, c is about 0, alpha about 0.707 and d about 1.707. That gives b0 =
// b2 ≈ 0.293, b1 ≈ -0.586, a1 ≈ 0 and a2 ≈ 0.172. b1 is always -2 b0, so the numerator vanishes at
// DC.
biquad second_order_highpass(double hz, double q) {
  const auto [c, alpha, d] = second_order_at(hz, q);
  return {(1 + c) / (2 * d), -(1 + c) / d, (1 + c) / (2 * d), -2 * c / d, (1 - alpha) / d};
}

// Here b1 = 2 b0, so the numerator vanishes at Nyquist. At DC the numerator and denominator both
// sum to 2(1 - c)/d, which makes the gain 1.
biquad second_order_lowpass(double hz, double q) {
  const auto [c, alpha, d] = second_order_at(hz, q);
  return {(1 - c) / (2 * d), (1 - c) / d, (1 - c) / (2 * d), -2 * c / d, (1 - alpha) / d};
}

// a is 10^(gain/40): 6 dB gives about 1.413. At 0 dB, a = 1 and every shape returns a numerator
// equal to its denominator, so the section is flat.
biquad band_biquad(band_shape shape, double hz, double gain_db, double q) {
  // The console computes these few values in single precision; the rest in double.
  const double a = single(std::pow(10.0, single(gain_db / 40.0)));
  const double w = single(angular(hz));
  const double s = single(std::sin(w));
  const double c = single(std::cos(w));

  // The numerator uses alpha*a and the denominator alpha/a. Negating gain_db replaces a with 1/a
  // and swaps the two, which inverts the response.
  if (shape == band_shape::peaking) {
    const double alpha = s / (2 * q);
    const double a0 = 1 + alpha / a;
    return {(1 + alpha * a) / a0, -2 * c / a0, (1 - alpha * a) / a0, -2 * c / a0,
            (1 - alpha / a) / a0};
  }
  // q is capped at eq_shelf_q_limit, so q = 5 gives m = sqrt(a)/2 while q = 1 gives m = sqrt(a). t
  // is the term that makes each shelf's b0 differ from b2 and a0 differ from a2.
  const double m = q <= eq_shelf_q_limit ? std::sqrt(a) / q : std::sqrt(a) / eq_shelf_q_limit;
  const double t = m * s;
  if (shape == band_shape::high_shelf) {
    const double a0 = (a + 1) - (a - 1) * c + t;
    return {a * ((a + 1) + (a - 1) * c + t) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - t) / a0, 2 * ((a - 1) - (a + 1) * c) / a0,
            ((a + 1) - (a - 1) * c - t) / a0};
  }
  // Every shape other than peaking and high_shelf takes this low-shelf formula.
  const double a0 = (a + 1) + (a - 1) * c + t;
  return {a * ((a + 1) - (a - 1) * c + t) / a0, 2 * a * ((a - 1) - (a + 1) * c) / a0,
          a * ((a + 1) - (a - 1) * c - t) / a0, -2 * ((a - 1) + (a + 1) * c) / a0,
          ((a + 1) + (a - 1) * c - t) / a0};
}

// Even codes are high-pass and odd codes low-pass, including keep and flat rows. For example, code
// 21 reads row 13, a cascade of bw4a_lp and bw4b_lp, with high_pass false. Pairs with identical
// rows, such as 46 and 47, differ only by that flag.
filter_design design_of(int type_code) {
  filter_design d;
  if (type_code < first_design_code || type_code > last_design_code) return d;
  const design_row& row = designs[static_cast<size_t>(type_code - first_design_code)];
  d.effect = row.effect;
  d.high_pass = type_code % 2 == 0;
  d.count = row.count;
  d.sections = row.sections;
  return d;
}

}  // namespace vorante
