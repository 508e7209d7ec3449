#pragma once
// A shader, found by name: headless only whether the device can run it is kept (a material made
// from it carries the same flag). The current world knows the shaders registered with it; tests
// and start-up code register them.
#include <memory>
#include <string>

namespace Engine {

class Shader {
public:
    Shader(std::string name, bool supported) : name_(std::move(name)), supported_(supported) {}
    const std::string& name() const { return name_; }
    bool isSupported() const { return supported_; }

    // The shader registered under `name`; null with a warning when there is none.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // Registers a shader under its name, replacing one there.
    static void Register(std::string name, bool supported);
    // A number standing for a property name, the same for the same name for the whole run (from
    // 1; main thread); IdToProperty gives the name back, empty for a number never handed out.
    static int PropertyToID(const std::string& property);
    static std::string IdToProperty(int id);

private:
    std::string name_;
    bool supported_;
};

}  // namespace Engine
