#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>

namespace tovrel {

// How the studio removes a picture's background.
class SubjectRemoval {
public:
    // The payload-free choice offered in the method picker, in picker order.
    enum class Kind { automatic, detectedSubject, flatBackground, keepOriginal };
    static constexpr std::array<Kind, 4> allKinds{Kind::automatic, Kind::detectedSubject, Kind::flatBackground,
                                                  Kind::keepOriginal};

    static constexpr int kStartingTolerance = 36; // colour distance a picked flat background starts at
    static constexpr int kMinimumTolerance = 8;
    static constexpr int kMaximumTolerance = 96;

    // Keeps detected subjects: all of them (none), or the n-th counted from 1.
    static SubjectRemoval detectedSubject(std::optional<int> instance = std::nullopt) {
        return SubjectRemoval(DetectedSubject{instance});
    }
    // Flood-fills a flat background away from the edges with this colour tolerance.
    static SubjectRemoval flatBackground(int tolerance) { return SubjectRemoval(FlatBackground{tolerance}); }
    static SubjectRemoval automatic() { return SubjectRemoval(Automatic{}); }
    static SubjectRemoval keepOriginal() { return SubjectRemoval(KeepOriginal{}); }
    // What picking a kind sets: all subjects, or a flat background at the starting tolerance.
    static SubjectRemoval picking(Kind kind);

    SubjectRemoval() : value_(Automatic{}) {}

    Kind kind() const;
    // The subject number of a detected-subject removal; none for all subjects or other kinds.
    std::optional<int> instance() const;
    // The tolerance of a flat-background removal; none for other kinds.
    std::optional<int> tolerance() const;
    bool isDetectedSubject() const { return std::holds_alternative<DetectedSubject>(value_); }

    // A flat background's tolerance brought into 8…96; the others unchanged.
    SubjectRemoval clamped() const;

    friend bool operator==(const SubjectRemoval&, const SubjectRemoval&) = default;

private:
    struct DetectedSubject {
        std::optional<int> instance;
        friend bool operator==(const DetectedSubject&, const DetectedSubject&) = default;
    };
    struct FlatBackground {
        int tolerance = kStartingTolerance;
        friend bool operator==(const FlatBackground&, const FlatBackground&) = default;
    };
    struct Automatic {
        friend bool operator==(const Automatic&, const Automatic&) = default;
    };
    struct KeepOriginal {
        friend bool operator==(const KeepOriginal&, const KeepOriginal&) = default;
    };
    using Value = std::variant<DetectedSubject, FlatBackground, Automatic, KeepOriginal>;
    explicit SubjectRemoval(Value value) : value_(value) {}

    Value value_;
};

// "Automatic", "Detected subject", "Flat background", "Keep original".
std::string title(SubjectRemoval::Kind kind);

} // namespace tovrel
