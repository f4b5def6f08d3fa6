// The small language in which images are named: "stone.png^(moss.png^[multiply:#8c8)^[transformR90".
//
// The pieces between the "^" apply from left to right. A file name or a group in parentheses is drawn over
// what came before, the smaller of the two being stretched to the other's size. The modifiers are:
//
//   [brighten                 halfway to white
//   [colorize:COLOR:RATIO     towards the colour, by 0 to 255; without a ratio, by the colour's opacity
//   [inventorycube{A{B{C      a cube with a top, a left and a right face, in which "&" stands for "^"
//   [lowpart:PERCENT:IMAGE    draws the lower part of another image
//   [makealpha:R,G,B          makes that colour transparent
//   [mask:IMAGE               keeps the bits that the other image has
//   [multiply:COLOR
//   [opacity:RATIO            0 to 255
//   [resize:WxH
//   [sheet:WxH:X,Y            one cell of a grid, counted from 0
//   [transformT               any run of FX, FY, R90, R180, R270 (anticlockwise) and I, or a number 0 to 7
//   [verticalframe:COUNT:N    one of the frames of a strip, counted from 0
//
// An IMAGE with modifiers of its own stands in parentheses, or has a backslash before each "^".
#pragma once

#include <functional>
#include <string_view>

#include "client/assets/image.h"

namespace tessalune::client {

using ImageFiles = std::function<Image(std::string_view name)>;

/// Throws BadData if the text is malformed, or asks for an unreasonable size, depth or amount of work.
Image compose_image(std::string_view text, const ImageFiles& files);

}  // namespace tessalune::client
