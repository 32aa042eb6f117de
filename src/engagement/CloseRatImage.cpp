#include "engagement/CloseRatImage.h"

REGISTER_COMPONENT(CloseRatImage)
