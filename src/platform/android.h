#pragma once
// The engine's bridge to Android: classes by name, their static fields and methods, new objects and
// instance calls. A failed call throws AndroidException.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class AndroidObject;
using JavaValue = std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<AndroidObject>>;
using JavaArgs = std::vector<JavaValue>;

class AndroidException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidObject {
public:
    virtual ~AndroidObject() = default;
    virtual const std::string& className() const = 0;
    virtual JavaValue Call(const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue Get(const std::string& field) = 0;
};

class AndroidClass {
public:
    virtual ~AndroidClass() = default;
    virtual const std::string& name() const = 0;
    virtual JavaValue GetStatic(const std::string& field) = 0;
    virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args) = 0;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // The engine's Android-side host class, whose static field "currentActivity" is the activity
    // that hosts the app.
    static constexpr const char* kHostClass = "app.brevox.engine.BrevoxPlayer";
    virtual std::shared_ptr<AndroidClass> FindClass(const std::string& name) = 0;
    virtual std::shared_ptr<AndroidObject> NewObject(const std::string& className, const JavaArgs& args) = 0;
};
