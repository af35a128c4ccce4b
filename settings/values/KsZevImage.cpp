#include "KsZevImage.h"

KsZevImage::KsZevImage() = default;
