#pragma once
// The Velto Ads video-ad SDK. It calls its listeners on the main thread. Listeners are held weakly:
// a callback for a listener that is gone is dropped.
#include <memory>
#include <string>

#include "services.h"

namespace velto {

enum class InitializationError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class LoadError { INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT, UNKNOWN };
enum class ShowError {
    NOT_INITIALIZED,
    NOT_READY,
    VIDEO_PLAYER_ERROR,
    INVALID_ARGUMENT,
    NO_CONNECTION,
    ALREADY_SHOWING,
    INTERNAL_ERROR,
    UNKNOWN
};
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

const char* name(InitializationError e);
const char* name(LoadError e);
const char* name(ShowError e);
const char* name(ShowCompletionState s);

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnVeltoAdsAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnVeltoAdsFailedToLoad(const std::string& adUnitId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnVeltoAdsShowFailure(const std::string& adUnitId, ShowError error, const std::string& message) = 0;
    virtual void OnVeltoAdsShowStart(const std::string& adUnitId) = 0;
    virtual void OnVeltoAdsShowClick(const std::string& adUnitId) = 0;
    virtual void OnVeltoAdsShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
};

// A listener together with the token that tells whether it is still alive.
template <class L>
struct ListenerRef {
    L* listener = nullptr;
    AliveToken alive;
    L* get() const { return alive.expired() ? nullptr : listener; }
};

class Sdk {
public:
    virtual ~Sdk() = default;
    virtual void Initialize(const std::string& gameId, bool testMode, ListenerRef<InitializationListener> listener) = 0;
    virtual void Load(const std::string& adUnitId, ListenerRef<LoadListener> listener) = 0;
    virtual void Show(const std::string& adUnitId, ListenerRef<ShowListener> listener) = 0;
};

}  // namespace velto
