#pragma once
// Per-renderer overrides of material properties (colours, floats) that leave the shared material
// untouched: a renderer keeps a copy of the block set on it, and reading it back gives that copy.
// Properties are named, or given by the id Shader::PropertyToID hands out for the name.
#include <array>
#include <map>
#include <string>

#include "engine/ui/Shader.h"

namespace Engine {

class MaterialPropertyBlock {
public:
    using Rgba = std::array<float, 4>;

    bool isEmpty() const { return colors_.empty() && floats_.empty(); }
    void Clear() {
        colors_.clear();
        floats_.clear();
    }
    bool HasColor(const std::string& name) const { return colors_.contains(name); }
    // An unset colour answers clear (all zero), an unset float 0.
    Rgba GetColor(const std::string& name) const {
        auto it = colors_.find(name);
        return it == colors_.end() ? Rgba{0, 0, 0, 0} : it->second;
    }
    Rgba GetColor(int id) const { return GetColor(Shader::IdToProperty(id)); }
    void SetColor(const std::string& name, Rgba rgba) { colors_[name] = rgba; }
    void SetColor(int id, Rgba rgba) { SetColor(Shader::IdToProperty(id), rgba); }
    float GetFloat(const std::string& name) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? 0 : it->second;
    }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetFloat(int id, float value) { SetFloat(Shader::IdToProperty(id), value); }

    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

private:
    std::map<std::string, Rgba> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace Engine
