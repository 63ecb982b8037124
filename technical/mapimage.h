// The map print's picture steps: a picture held as file bytes fitted into a
// square and encoded as JPEG, in memory; and the contrast step with its
// colour functions over colour values laid out as 0x00BBGGRR.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace kalvor::technical
{

// Fits the picture of `source` into side x side pixels (small pictures are
// enlarged: the longer side becomes `side`, halves rounded to even) and
// writes it as JPEG of the given quality into `target`. False, with
// `target` untouched, when the bytes are no picture or the encoder fails.
bool ResizeImageToJpeg(const QByteArray& source, QByteArray& target, std::int32_t side, std::int32_t quality);

// Every channel c becomes c + (c - 127) * percent / 100, the quotient
// truncated toward zero, limited to 0..255.
QImage AdjustContrast(const QImage& picture, std::int16_t percent);

std::int16_t RedOf(std::int32_t color);
std::int16_t GreenOf(std::int32_t color);
std::int16_t BlueOf(std::int32_t color);
// Limits the value to 0..255.
void ClampByte(std::int16_t& value);

} // namespace kalvor::technical
