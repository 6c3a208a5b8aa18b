// Operations on pictures of the store: copying, colour scaling and
// replacement, mirroring and the negative, the mean colour of a rectangle,
// shrinking, blending two pictures into a third, and drawing a picture turned
// by an angle. Each first selects its picture; a name that is not in the
// directory changes nothing. Store positions outside the canvas are neither
// read as pictures' pixels nor written.
#pragma once

#include <cstdint>
#include <string>

#include "store.h"

void CopyImage(const std::string& source, const std::string& newName, std::int32_t x, std::int32_t y);
// Multiplies the channels the word names ("ALL", "RED", "GREEN", "BLUE") by
// percent / 100, held to 0..255 and rounded half to even.
void ScaleColors(const std::string& name, const std::string& channel, double percent);
void ReplaceColor(const std::string& name, COLORREF oldColour, COLORREF newColour);
// "HORIZONTALY", "VERTICALY" mirror; "COLOR" makes the negative.
void FlipImage(const std::string& name, const std::string& mode);
// The mean of a store rectangle, ends included; black for an empty one.
COLORREF AverageColor(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Shrinks a picture in place to the new size (0 for one side keeps the aspect).
void ResizeImage(const std::string& name, std::int32_t newWidth, std::int32_t newHeight);
void SetRotationQuality(std::int32_t quality);
// Draws the picture turned by degrees about its centre, its unturned place
// being that of DrawImage at (x, y); no colour key.
void DrawRotated(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t degrees);
// Mixes percent of the second picture into the first, each blurred over a
// box of (boxSize + 1)², into the target picture's pixels.
void BlendImages(const std::string& first, const std::string& second, const std::string& target, std::int32_t percent,
                 std::int32_t boxSize);
