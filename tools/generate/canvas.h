// The drawing library of the asset generators: shapes (shapes.h), colours,
// paints and compositing (compositing.h) and text (lettering.h).
#pragma once

#include "tools/generate/compositing.h"
#include "tools/generate/lettering.h"
#include "tools/generate/shapes.h"
