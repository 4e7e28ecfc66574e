#pragma once
// A small least-recently-used map: lookups refresh an entry, inserts past the capacity drop
// the entry untouched for longest.

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(size_t capacity) : _capacity(capacity == 0 ? 1 : capacity) {}

    // The cached value or nullptr; valid until the next Put.
    Value* Find(const Key& key) {
        const auto found = _index.find(key);
        if (found == _index.end()) {
            return nullptr;
        }
        _entries.splice(_entries.begin(), _entries, found->second);
        return &found->second->second;
    }

    Value& Put(const Key& key, Value value) {
        if (Value* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        if (_entries.size() >= _capacity) {
            _index.erase(_entries.back().first);
            _entries.pop_back();
        }
        _entries.emplace_front(key, std::move(value));
        _index.emplace(key, _entries.begin());
        return _entries.front().second;
    }

    size_t Size() const { return _entries.size(); }
    size_t Capacity() const { return _capacity; }
    void Clear() {
        _index.clear();
        _entries.clear();
    }

private:
    using Entry = std::pair<Key, Value>;
    size_t _capacity;
    std::list<Entry> _entries; // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> _index;
};

} // namespace engine
