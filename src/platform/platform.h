#pragma once
// Everything an app component may use. App code includes this header (or the ones it lists) and
// nothing of the engine, the stand-ins or the toolkit.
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
#include "types.h"
#include "velto.h"
