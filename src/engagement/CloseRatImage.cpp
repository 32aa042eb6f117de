#include "engagement/CloseRatImage.h"

#include "platform/registry.h"

REGISTER_COMPONENT(CloseRatImage)
