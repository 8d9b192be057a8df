#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tovrel {

// A bounded undo and redo history of whole values. The owner keeps the current value; the
// stack holds the earlier ones and the undone ones, and swaps the current value in and out.
template <class Value> struct UndoStack {
    std::vector<Value> past;   // oldest first; the last is the most recent
    std::vector<Value> future; // the last is the most recently undone
    int limit = 100;           // the most values `past` keeps; below 0 it keeps none, as at 0

    // Call before changing the current value. A new change abandons the redo history.
    void record(Value value) {
        past.push_back(std::move(value));
        const std::size_t keep = static_cast<std::size_t>(std::max(limit, 0));
        if (past.size() > keep) past.erase(past.begin(), past.end() - static_cast<std::ptrdiff_t>(keep));
        future.clear();
    }

    // The value to make current, or none (and no change) when there is nothing to undo.
    std::optional<Value> undo(Value current) {
        if (past.empty()) return std::nullopt;
        Value value = std::move(past.back());
        past.pop_back();
        future.push_back(std::move(current));
        return value;
    }

    // The value to make current, or none (and no change) when there is nothing to redo.
    std::optional<Value> redo(Value current) {
        if (future.empty()) return std::nullopt;
        Value value = std::move(future.back());
        future.pop_back();
        past.push_back(std::move(current));
        return value;
    }

    bool canUndo() const { return !past.empty(); }
    bool canRedo() const { return !future.empty(); }

    void clear() {
        past.clear();
        future.clear();
    }

    bool operator==(const UndoStack&) const = default;
};

} // namespace tovrel
