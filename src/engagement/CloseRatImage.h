#pragma once
#include "engagement/CloseRat.h"

// The closer of the picture-style rating prompt: fields and operations as CloseRat's.
class CloseRatImage : public CloseRat {};
