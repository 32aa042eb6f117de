#pragma once
// Everything an app component may use, in one header. Files include the headers of what they use,
// so that touching one interface rebuilds only its users; app code includes nothing of the engine,
// the stand-ins or the toolkit.
#include "admob.h"
#include "android.h"
#include "asset_request.h"
#include "component.h"
#include "gallery.h"
#include "handover.h"
#include "incoming.h"
#include "registry.h"
#include "routine.h"
#include "scene.h"
#include "services.h"
#include "text_forms.h"
#include "types.h"
#include "velto.h"
