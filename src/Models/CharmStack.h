#pragma once

#include "Models/CharmID.h"
#include "Models/RopeCharm.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace tovrel {

// The rope's charms as the settings keep them: always three slots, of which the last `count`
// hang on the rope, top first. The hidden slots are stored and compared like the shown ones.
class CharmStack {
public:
    static constexpr int kSlotCount = 3;

    // The shipped default charm alone, at size 1.
    CharmStack();
    // Each identity at size 1, top first; the first three are kept.
    explicit CharmStack(std::span<const CharmID> charms);
    explicit CharmStack(const CharmID& charm);

    // The first three places (the top ones) are kept; the hidden slots copy the top place.
    static CharmStack fromPlaces(std::span<const RopeCharm> places);
    // The last three slots (the bottom ones) are kept, padded in front with copies of the
    // first kept one; `count` is clamped to 1…3 whatever the number of slots.
    static CharmStack fromSlots(std::span<const RopeCharm> stored, int count);

    int count() const { return count_; }
    // The shown places, top first.
    std::vector<RopeCharm> places() const;
    std::vector<CharmID> charms() const;
    std::vector<double> sizes() const;
    // All three slots, hidden ones first: what the settings document writes.
    const std::array<RopeCharm, kSlotCount>& storedSlots() const { return slots_; }

    const CharmID& bottom() const { return slots_.back().charm(); }
    void setBottom(const CharmID& charm);

    // The identity at a shown position; positions outside are clamped to the top or bottom.
    const CharmID& operator[](int position) const;
    // Puts a charm at a shown position, keeping the place's size; other positions are ignored.
    void set(int position, const CharmID& charm);
    void setSize(double size, int position);

    // Whether a shown place holds the identity (hidden slots are not searched).
    bool contains(const CharmID& charm) const;

    // Every slot holding `old`, shown or hidden, takes `replacement` and keeps its size.
    void replace(const CharmID& old, const CharmID& replacement);
    // Hangs the charm at the bottom at size 1 unless three are shown already.
    void add(const CharmID& charm);
    // Takes a shown charm off the rope; the last one always stays.
    void remove(int position);
    // Moves a shown charm; the destination is clamped to 0…count − 1.
    void move(int from, int to);

    // "Charm", "Top", "Middle" or "Bottom" for a shown position among `count`.
    static std::string_view slotName(int position, int count);

    friend bool operator==(const CharmStack&, const CharmStack&) = default;

private:
    CharmStack(std::array<RopeCharm, kSlotCount> stored, int count)
        : slots_(std::move(stored)), count_(count) {}

    int slotIndex(int position) const { return kSlotCount - count_ + position; }
    bool isShown(int position) const { return position >= 0 && position < count_; }

    std::array<RopeCharm, kSlotCount> slots_;
    int count_;
};

} // namespace tovrel
