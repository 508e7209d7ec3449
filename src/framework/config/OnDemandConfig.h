#pragma once
// A table parsed on demand: the line parser at load, each row converted at its first lookup
// and cached, a row that does not convert cached as nothing; an id without a row answers
// nothing at once, converting nothing. Records are shared read-only: every caller of one id
// gets the same object, and none can change what the next one reads. Main thread only:
// lookups write the cache.
#include <memory>
#include <vector>

#include "framework/config/BaseConfig.h"

namespace Corvane {

template <class T>
class OnDemandConfig : public BaseConfig {
public:
    ConfigStatus Initialize(std::string_view jsonData) override {
        ConfigStatus status = Init(jsonData);
        Dispose();
        return status;
    }
    ConfigStatus InitializeShared(ConfigText shared) override {
        ConfigStatus status = Init(std::move(shared));
        Dispose();
        return status;
    }
    // Drops the converted records only: until the next load, lookups convert again from the
    // raw rows still held.
    void Dispose() override {
        cache.assign(RowCount(), nullptr);
        converted.assign(RowCount(), false);
        cachedCount = 0;
    }

    // Number of rows converted (or found not to convert) since the load or Dispose.
    std::size_t CachedCount() const { return cachedCount; }

protected:
    std::shared_ptr<const T> Lookup(int32_t id) {
        const int64_t index = RowIndex(id);
        if (index < 0) return nullptr;
        const std::size_t i = std::size_t(index);
        if (!converted[i]) {
            auto record = std::make_shared<T>();
            if (ConvertRow(i, *record)) cache[i] = std::move(record);
            converted[i] = true;
            ++cachedCount;
        }
        return cache[i];
    }

private:
    std::vector<std::shared_ptr<const T>> cache;  // by row position
    std::vector<bool> converted;
    std::size_t cachedCount = 0;
};

}  // namespace Corvane
