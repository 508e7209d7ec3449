#pragma once
// Values under string keys, kept both in insertion order (`Items`) and in a map for lookups.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Corvane {

template <class T>
class DictionaryAndList {
public:
    struct Item {
        std::string key;
        T Val;
    };

    // Appends and maps the value; nothing when the key is present already.
    void Add(std::string_view key, T val) {
        std::string k(key);
        if (map.count(k) != 0) return;
        auto item = std::make_shared<Item>(Item{k, std::move(val)});
        Items.push_back(item);
        map.emplace(std::move(k), std::move(item));
    }
    // The value under the key; null when there is none.
    T* Get(std::string_view key) {
        const auto it = map.find(std::string(key));
        return it == map.end() ? nullptr : &it->second->Val;
    }
    // Unmaps the key and removes every listed item with that key, last to first.
    void Remove(std::string_view key) {
        map.erase(std::string(key));
        for (std::size_t i = Items.size(); i-- > 0;)
            if (Items[i]->key == key) Items.erase(Items.begin() + std::ptrdiff_t(i));
    }

    std::vector<std::shared_ptr<Item>> Items;

private:
    std::unordered_map<std::string, std::shared_ptr<Item>> map;
};

}  // namespace Corvane
