#pragma once
// A table parsed on demand: the line parser at load, each row converted at its first lookup
// and cached, an absent or unconvertible row cached as nothing. Records are shared read-only:
// every caller of one id gets the same object, and none can change what the next one reads.
// Main thread only: lookups write the cache.
#include <memory>
#include <unordered_map>

#include "framework/config/BaseConfig.h"

namespace Corvane {

template <class T>
class OnDemandConfig : public BaseConfig {
public:
    ConfigStatus Initialize(std::string_view jsonData) override {
        cache.clear();
        return Init(jsonData);
    }
    // Drops the converted records only: until the next load, lookups convert again from the
    // raw rows still held.
    void Dispose() override { cache.clear(); }

    std::size_t CachedCount() const { return cache.size(); }

protected:
    std::shared_ptr<const T> Lookup(int32_t id) {
        const auto it = cache.find(id);
        if (it != cache.end()) return it->second;
        std::shared_ptr<const T> record;
        if (std::optional<T> converted = this->template Deserialize<T>(id))
            record = std::make_shared<const T>(std::move(*converted));
        cache.emplace(id, record);
        return record;
    }

private:
    std::unordered_map<int32_t, std::shared_ptr<const T>> cache;
};

}  // namespace Corvane
