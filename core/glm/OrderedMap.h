#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinesis::glm {

// A map from text to V whose entries keep the order in which their keys were
// first added; assigning to a present key keeps its place. Small maps only:
// lookups are linear.
template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Adds the key at the end, or replaces the value of a present key in place.
    void insertOrAssign(std::string key, V value) {
        if (V* present = find(key)) {
            *present = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }

    V* find(std::string_view key) {
        for (Entry& e : entries_) {
            if (e.first == key) return &e.second;
        }
        return nullptr;
    }
    const V* find(std::string_view key) const { return const_cast<OrderedMap*>(this)->find(key); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Throws std::out_of_range naming the key when it is absent.
    const V& at(std::string_view key) const {
        if (const V* v = find(key)) return *v;
        throw std::out_of_range("no entry named \"" + std::string(key) + "\"");
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace kinesis::glm
