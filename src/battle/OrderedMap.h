#pragma once
// The map the battle logic walks. Entries live in numbered places: a new entry takes the place
// freed most recently by a removal, otherwise a new place after all others; a walk visits the
// places in ascending order; overwriting a key keeps its place; Clear frees every place, so the
// next entry takes place 0 again. Replays depend on this order, so every map the battle walks is
// this one (a hash map's order would differ between builds).
//
// A walk by iterator or by place index tolerates changes made during it: an iterator holds a
// place number, not a pointer, so growing the map never invalidates it; an entry added to a place
// not yet reached is visited, one added to a place already passed is not.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "battle/BattleError.h"

namespace Corvane {

// K: an integer or enumeration (ordered by <).
template <class K, class V>
class OrderedMap {
public:
    struct Entry {
        K key;
        V value;
    };

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Most maps the battle asks are empty (no state marks, no buffs): those answer without hashing.
    bool ContainsKey(const K& key) const { return count_ != 0 && Slot(key) != nullptr; }

    // The value under key, or null. Borrowed: valid until the map next gains an entry.
    V* Find(const K& key) {
        if (count_ == 0) return nullptr;
        const IndexEntry* slot = Slot(key);
        return slot ? &places_[slot->second]->value : nullptr;
    }
    const V* Find(const K& key) const {
        if (count_ == 0) return nullptr;
        const IndexEntry* slot = Slot(key);
        return slot ? &places_[slot->second]->value : nullptr;
    }

    // Adds a new key; a key already present is the caller's fault and raises a duplicate-key error.
    V& Add(const K& key, V value) {
        if (ContainsKey(key)) throw BattleError("duplicate key in map: " + KeyText(key));
        return Insert(key, std::move(value));
    }

    // Sets the value under key: an existing key keeps its place, a new one is placed as by Add.
    V& Set(const K& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return *found;
        }
        return Insert(key, std::move(value));
    }

    // The value under key, created default on first use (in a new place).
    V& GetOrAdd(const K& key) {
        if (V* found = Find(key)) return *found;
        return Insert(key, V{});
    }

    // Removes key and frees its place for the next entry. False when key was absent.
    bool Remove(const K& key) {
        auto it = LowerBound(key);
        if (it == index_.end() || it->first != key) return false;
        std::size_t place = it->second;
        index_.erase(it);
        places_[place].reset();
        free_.push_back(place);
        --count_;
        return true;
    }

    void Clear() {
        places_.clear();
        free_.clear();
        index_.clear();
        count_ = 0;
    }

    // Walk by place number: PlaceCount() is read again at every step by callers that change the
    // map while they walk it.
    std::size_t PlaceCount() const { return places_.size(); }
    Entry* At(std::size_t place) {
        return place < places_.size() && places_[place] ? &*places_[place] : nullptr;
    }
    const Entry* At(std::size_t place) const {
        return place < places_.size() && places_[place] ? &*places_[place] : nullptr;
    }

    // One iterator shape for both constnesses: a place number into the map.
    template <bool IsConst>
    class BasicIterator {
    public:
        using MapPtr = std::conditional_t<IsConst, const OrderedMap*, OrderedMap*>;
        using Ref = std::conditional_t<IsConst, const Entry&, Entry&>;
        BasicIterator(MapPtr map, std::size_t place) : map_(map), place_(place) { Skip(); }
        Ref operator*() const { return *map_->places_[place_]; }
        auto operator->() const { return &*map_->places_[place_]; }
        BasicIterator& operator++() {
            ++place_;
            Skip();
            return *this;
        }
        bool operator==(const BasicIterator& o) const {
            return AtEnd() == o.AtEnd() && (AtEnd() || place_ == o.place_);
        }

    private:
        bool AtEnd() const { return place_ >= map_->places_.size(); }
        void Skip() {
            while (!AtEnd() && !map_->places_[place_]) ++place_;
        }
        MapPtr map_;
        std::size_t place_;
    };
    using Iterator = BasicIterator<false>;
    using ConstIterator = BasicIterator<true>;

    // The end compares equal to any iterator that has run past the last place, wherever the map
    // has grown to since the end was taken.
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, static_cast<std::size_t>(-1)); }
    ConstIterator begin() const { return ConstIterator(this, 0); }
    ConstIterator end() const { return ConstIterator(this, static_cast<std::size_t>(-1)); }

private:
    V& Insert(const K& key, V value) {
        std::size_t place;
        if (!free_.empty()) {
            place = free_.back();
            free_.pop_back();
            places_[place].emplace(Entry{key, std::move(value)});
        } else {
            place = places_.size();
            places_.emplace_back(Entry{key, std::move(value)});
        }
        index_.insert(LowerBound(key), IndexEntry{key, place});
        ++count_;
        return places_[place]->value;
    }

    static std::string KeyText(const K& key) {
        if constexpr (std::is_arithmetic_v<K>) {
            return std::to_string(key);
        } else if constexpr (std::is_convertible_v<K, std::string>) {
            return std::string(key);
        } else {
            return "(key)";
        }
    }

    std::vector<std::optional<Entry>> places_;
    std::vector<std::size_t> free_;                   // freed places, most recently freed last
    // Lookup only, never walked: key to place, sorted by key. The battle's maps are small and
    // change every frame (buff and state marks), so a sorted vector beats hashing and allocates
    // nothing once it has grown.
    using IndexEntry = std::pair<K, std::size_t>;
    typename std::vector<IndexEntry>::iterator LowerBound(const K& key) {
        return std::lower_bound(index_.begin(), index_.end(), key,
                                [](const IndexEntry& e, const K& k) { return e.first < k; });
    }
    const IndexEntry* Slot(const K& key) const {
        auto it = std::lower_bound(index_.begin(), index_.end(), key,
                                   [](const IndexEntry& e, const K& k) { return e.first < k; });
        return it != index_.end() && it->first == key ? &*it : nullptr;
    }
    std::vector<IndexEntry> index_;
    std::size_t count_ = 0;
};

}  // namespace Corvane
