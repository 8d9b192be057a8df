#pragma once

#include <stdexcept>
#include <string>

namespace tovrel {

// Why a picture could not be used; each case carries the sentence the user is shown.
class CharmImageError : public std::exception {
public:
    enum class Kind { unsupportedType, unreadable, noVisibleContent, noSubjectDetected, encodingFailed };

    // `fileName` is the file's last path component, shown inside the sentence.
    static CharmImageError unsupportedType(std::string fileName) {
        return CharmImageError(Kind::unsupportedType, std::move(fileName));
    }
    static CharmImageError unreadable() { return CharmImageError(Kind::unreadable); }
    static CharmImageError noVisibleContent() { return CharmImageError(Kind::noVisibleContent); }
    static CharmImageError noSubjectDetected() { return CharmImageError(Kind::noSubjectDetected); }
    static CharmImageError encodingFailed() { return CharmImageError(Kind::encodingFailed); }

    Kind kind() const { return kind_; }
    const std::string& fileName() const { return fileName_; }
    // The sentence shown to the user.
    const std::string& localizedDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    // Same case, and for an unsupported type the same name.
    friend bool operator==(const CharmImageError& a, const CharmImageError& b) {
        return a.kind_ == b.kind_ && a.fileName_ == b.fileName_;
    }

private:
    explicit CharmImageError(Kind kind, std::string fileName = {});

    Kind kind_;
    std::string fileName_;
    std::string description_;
};

} // namespace tovrel
