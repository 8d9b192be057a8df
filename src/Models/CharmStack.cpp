/*
 * Keeps one to three charms in a fixed array of three slots, filled from the back, so the bottom
 * charm is always slot 2 and the top one is slot 3 − count. Edits in place (set, setSize,
 * setBottom, replace) leave the other slots as they are, while add, remove and move copy out the
 * shown places and rebuild through fromPlaces, which refills the hidden slots from the new top.
 * Equality covers hidden slots, so two stacks that show the same charms can still compare unequal.
 */
#include "Models/CharmStack.h"

#include <algorithm>

namespace tovrel {
namespace {

std::vector<RopeCharm> placesOf(std::span<const CharmID> charms) {
    std::vector<RopeCharm> places;
    places.reserve(charms.size());
    for (const CharmID& charm : charms)
        places.emplace_back(charm);
    return places;
}

// Three slots ending with `kept` (one to three places), padded in front with copies of its first.
std::array<RopeCharm, CharmStack::kSlotCount> padded(std::span<const RopeCharm> kept) {
    // Two places A, B give missing = 1 and slots A, A, B; one place A gives A, A, A. `kept` must
    // not be empty, since front() is read for the padding, and must not exceed three, or the
    // subtraction wraps.
    const std::size_t missing = CharmStack::kSlotCount - kept.size();
    auto at = [&](std::size_t i) -> const RopeCharm& {
        return i < missing ? kept.front() : kept[i - missing];
    };
    return {at(0), at(1), at(2)};
}

const RopeCharm& shippedPlace() {
    // Static, because the spans made from it in fromPlaces and fromSlots only point at it.
    static const RopeCharm place(CharmID::shipped());
    return place;
}

} // namespace

CharmStack::CharmStack() : CharmStack(std::span<const CharmID>()) {}

CharmStack::CharmStack(std::span<const CharmID> charms) : CharmStack(fromPlaces(placesOf(charms))) {}

CharmStack::CharmStack(const CharmID& charm) : CharmStack(std::span<const CharmID>(&charm, 1)) {}

CharmStack CharmStack::fromPlaces(std::span<const RopeCharm> places) {
    if (places.empty()) places = std::span<const RopeCharm>(&shippedPlace(), 1);
    const auto kept = places.first(std::min<std::size_t>(places.size(), kSlotCount));
    return CharmStack(padded(kept), static_cast<int>(kept.size()));
}

CharmStack CharmStack::fromSlots(std::span<const RopeCharm> slots, int count) {
    if (slots.empty()) slots = std::span<const RopeCharm>(&shippedPlace(), 1);
    const auto kept = slots.last(std::min<std::size_t>(slots.size(), kSlotCount));
    // The count is independent of the slots given: one slot with count 3 shows three copies of it.
    return CharmStack(padded(kept), std::clamp(count, 1, kSlotCount));
}

std::vector<RopeCharm> CharmStack::places() const {
    return std::vector<RopeCharm>(slots_.begin() + slotIndex(0), slots_.end());
}

std::vector<CharmID> CharmStack::charms() const {
    std::vector<CharmID> result;
    for (const RopeCharm& place : places())
        result.push_back(place.charm());
    return result;
}

std::vector<double> CharmStack::sizes() const {
    std::vector<double> result;
    for (const RopeCharm& place : places())
        result.push_back(place.size());
    return result;
}

void CharmStack::setBottom(const CharmID& charm) {
    slots_.back() = RopeCharm(charm, slots_.back().size());
}

const CharmID& CharmStack::operator[](int position) const {
    // With two shown, position 5 becomes 1 and reads slot 2, and −3 becomes 0 and reads slot 1.
    return slots_[slotIndex(std::max(0, std::min(position, count_ - 1)))].charm();
}

void CharmStack::set(int position, const CharmID& charm) {
    if (!isShown(position)) return;
    RopeCharm& slot = slots_[slotIndex(position)];
    slot = RopeCharm(charm, slot.size());
}

void CharmStack::setSize(double size, int position) {
    if (!isShown(position)) return;
    RopeCharm& slot = slots_[slotIndex(position)];
    slot = RopeCharm(slot.charm(), size);
}

bool CharmStack::contains(const CharmID& charm) const {
    return std::any_of(slots_.begin() + slotIndex(0), slots_.end(),
                       [&](const RopeCharm& place) { return place.charm() == charm; });
}

void CharmStack::replace(const CharmID& old, const CharmID& replacement) {
    for (RopeCharm& slot : slots_) {
        if (slot.charm() == old) slot = RopeCharm(replacement, slot.size());
    }
}

void CharmStack::add(const CharmID& charm) {
    if (count_ >= kSlotCount) return;
    std::vector<RopeCharm> shown = places();
    shown.emplace_back(charm);
    *this = fromPlaces(shown);
}

void CharmStack::remove(int position) {
    if (count_ < 2 || !isShown(position)) return;
    std::vector<RopeCharm> shown = places();
    shown.erase(shown.begin() + position);
    *this = fromPlaces(shown);
}

void CharmStack::move(int from, int to) {
    // Compared as passed, before the destination is clamped.
    if (from == to || !isShown(from)) return;
    std::vector<RopeCharm> shown = places();
    // Copied out, since the erase below destroys or overwrites the original.
    const RopeCharm moving = shown[from];
    shown.erase(shown.begin() + from);
    const int last = static_cast<int>(shown.size());
    // Counted after the removal: moving 0 to 2 in A, B, C leaves B, C, so last is 2 and the result
    // is B, C, A.
    const int destination = std::min(std::max(to, 0), last);
    shown.insert(shown.begin() + destination, moving);
    *this = fromPlaces(shown);
}

std::string_view CharmStack::slotName(int position, int count) {
    if (count < 2) return "Charm";
    if (position == 0) return "Top";
    if (position == count - 1) return "Bottom";
    return "Middle";
}

} // namespace tovrel
