#pragma once
// The ids of the roles a record has hit, in hit order. A strike hits a few roles: the first
// kRoom ids sit inside the list (a recycled record's first hit allocates nothing); a longer list
// moves all of its ids to the heap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Corvane {

class HitIdList {
public:
    static constexpr std::size_t kRoom = 6;
    using value_type = int64_t;
    using const_iterator = const int64_t*;
    using iterator = const_iterator;

    void push_back(int64_t id) {
        if (size_ < kRoom) {
            room_[size_++] = id;
            return;
        }
        if (size_ == kRoom) more_.assign(room_, room_ + kRoom);
        more_.push_back(id);
        ++size_;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const int64_t* begin() const { return size_ > kRoom ? more_.data() : room_; }
    const int64_t* end() const { return begin() + size_; }
    int64_t operator[](std::size_t i) const { return begin()[i]; }

    friend bool operator==(const HitIdList& a, const HitIdList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const HitIdList& a, const std::vector<int64_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    int64_t room_[kRoom] = {};
    std::size_t size_ = 0;
    std::vector<int64_t> more_;  // every id once there are more than kRoom
};

}  // namespace Corvane
