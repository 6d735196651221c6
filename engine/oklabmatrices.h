#pragma once

// The four matrices of Björn Ottosson's OKLab (2020), as his reference code gives them: linear sRGB
// to the cone responses l, m, s; their cube roots to L, a, b; and back both ways.

#include <array>

namespace tintwell::oklab {

using Matrix = std::array<std::array<double, 3>, 3>;

inline constexpr Matrix LinearToLms = {{{0.4122214708, 0.5363325363, 0.0514459929},
                                        {0.2119034982, 0.6806995451, 0.1073969566},
                                        {0.0883024619, 0.2817188376, 0.6299787005}}};

inline constexpr Matrix LmsRootsToLab = {{{0.2104542553, 0.7936177850, -0.0040720468},
                                          {1.9779984951, -2.4285922050, 0.4505937099},
                                          {0.0259040371, 0.7827717662, -0.8086757660}}};

inline constexpr Matrix LabToLmsRoots = {{{1.0, +0.3963377774, +0.2158037573},
                                          {1.0, -0.1055613458, -0.0638541728},
                                          {1.0, -0.0894841775, -1.2914855480}}};

inline constexpr Matrix LmsToLinear = {{{+4.0767416621, -3.3077115913, +0.2309699292},
                                        {-1.2684380046, +2.6097574011, -0.3413193965},
                                        {-0.0041960863, -0.7034186147, +1.7076147010}}};

// Row `row` of a matrix times (x, y, z), added up from the left.
constexpr double RowTimes(const Matrix &matrix, int row, double x, double y, double z)
{
    const std::array<double, 3> &r = matrix[std::size_t(row)];
    return r[0] * x + r[1] * y + r[2] * z;
}

} // namespace tintwell::oklab
