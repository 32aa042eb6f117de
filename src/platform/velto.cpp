#include "velto.h"

namespace velto {

const char* name(InitializationError e) {
    switch (e) {
        case InitializationError::UNKNOWN:
            return "UNKNOWN";
        case InitializationError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case InitializationError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case InitializationError::AD_BLOCKER_DETECTED:
            return "AD_BLOCKER_DETECTED";
    }
    return "UNKNOWN";
}

const char* name(LoadError e) {
    switch (e) {
        case LoadError::INITIALIZE_FAILED:
            return "INITIALIZE_FAILED";
        case LoadError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case LoadError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case LoadError::NO_FILL:
            return "NO_FILL";
        case LoadError::TIMEOUT:
            return "TIMEOUT";
        case LoadError::UNKNOWN:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

const char* name(ShowError e) {
    switch (e) {
        case ShowError::NOT_INITIALIZED:
            return "NOT_INITIALIZED";
        case ShowError::NOT_READY:
            return "NOT_READY";
        case ShowError::VIDEO_PLAYER_ERROR:
            return "VIDEO_PLAYER_ERROR";
        case ShowError::INVALID_ARGUMENT:
            return "INVALID_ARGUMENT";
        case ShowError::NO_CONNECTION:
            return "NO_CONNECTION";
        case ShowError::ALREADY_SHOWING:
            return "ALREADY_SHOWING";
        case ShowError::INTERNAL_ERROR:
            return "INTERNAL_ERROR";
        case ShowError::UNKNOWN:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

const char* name(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::SKIPPED:
            return "SKIPPED";
        case ShowCompletionState::COMPLETED:
            return "COMPLETED";
        case ShowCompletionState::UNKNOWN:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

}  // namespace velto
