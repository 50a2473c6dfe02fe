#pragma once

#include <QBoxLayout>
#include <QWidget>

#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

// The keys 0 .. count-1, for lists whose rows are kept by position.
inline std::vector<std::size_t> positionKeys(std::size_t count)
{
    std::vector<std::size_t> keys(count);
    std::iota(keys.begin(), keys.end(), std::size_t{0});
    return keys;
}

// The rows of a list, kept by key in a layout of their own. sync() makes the
// layout hold one row per key, in the keys' order: a row whose key is still
// there is the same widget as before (with its focus, its pressed button,
// whatever the user is doing with it), moved to its new place; a new key
// gets a new row; a row whose key is gone is hidden and deleted later, never
// while one of its own signals may be on the stack. Equal keys are matched
// in order of appearance.
template <typename Key, typename Row>
class KeyedRows final {
public:
    explicit KeyedRows(QBoxLayout* layout) : layout_(layout) {}
    KeyedRows(const KeyedRows&) = delete;
    KeyedRows& operator=(const KeyedRows&) = delete;

    // make(key) returns a new row for key.
    template <typename Make>
    void sync(const std::vector<Key>& keys, Make make)
    {
        std::vector<Entry> next;
        next.reserve(keys.size());
        for (const Key& key : keys) {
            Row* row = take(key);
            next.push_back({key, row ? row : make(key)});
        }
        for (const Entry& gone : entries_) {
            layout_->removeWidget(gone.row);
            gone.row->hide();
            gone.row->deleteLater();
        }
        entries_ = std::move(next);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Row* row = entries_[i].row;
            if (layout_->indexOf(row) != static_cast<int>(i)) {
                layout_->removeWidget(row);
                layout_->insertWidget(static_cast<int>(i), row);
            }
            if (row->isHidden())
                row->show();
        }
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Row* at(std::size_t index) const { return entries_[index].row; }
    const Key& keyAt(std::size_t index) const { return entries_[index].key; }
    std::vector<Row*> rows() const
    {
        std::vector<Row*> result;
        for (const Entry& e : entries_)
            result.push_back(e.row);
        return result;
    }

private:
    struct Entry {
        Key key;
        Row* row;
    };

    Row* take(const Key& key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->key == key) {
                Row* row = it->row;
                entries_.erase(it);
                return row;
            }
        }
        return nullptr;
    }

    QBoxLayout* layout_;
    std::vector<Entry> entries_;
};
