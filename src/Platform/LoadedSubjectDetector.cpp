/*
 * Opens the detector library when the first picture arrives, looks up its entry function and sends
 * that picture and later ones through it. Concurrent first callers wait on loading_ until entry_
 * is settled, so reading it afterwards needs no lock.
 */
#include "Platform/LoadedSubjectDetector.h"

#include "Platform/ExecutableResourceFolder.h"
#include "Platform/OpenCVSubjectDetector.h"
#include "Utilities/Logger.h"

#include <dlfcn.h>

namespace tovrel {

LoadedSubjectDetector::LoadedSubjectDetector(std::filesystem::path module) : module_(std::move(module)) {}

// A program at /opt/t/bin/t gives /opt/t/lib/libtovrel_subjects.so.
std::filesystem::path LoadedSubjectDetector::besideProgram() {
    return ExecutableResourceFolder::currentExecutable().parent_path().parent_path() / "lib" /
           "libtovrel_subjects.so";
}

std::optional<std::vector<QImage>> LoadedSubjectDetector::instanceMasks(const QImage& picture) {
    std::call_once(loading_, [this] {
        // Kept loaded for the rest of the run: its code may be on any pool thread's stack.
        void* module = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module) {
            decltype(&tovrel_subject_masks) found = nullptr;
            *reinterpret_cast<void**>(&found) = dlsym(module, "tovrel_subject_masks");
            entry_ = found;
        }
        // Reached by a failed load and by a library without the entry; entry_ then stays null and
        // later pictures get none.
        if (!entry_) {
            const char* error = dlerror();
            Logger::app().error("Subject detection is not available: " + std::string(error ? error : "no entry"));
        }
    });
    if (!entry_) return std::nullopt;
    std::vector<QImage> masks;
    if (!entry_(picture, masks)) return std::nullopt;
    return masks;
}

} // namespace tovrel
