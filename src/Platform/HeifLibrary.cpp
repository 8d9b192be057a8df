/*
 * Fills a table of function pointers from libheif at run time. The first call of loaded() runs
 * load(), which opens the library and looks up each call by name through find(). The table is
 * handed out only when complete, so callers check one pointer for null rather than each entry.
 */
#include "Platform/HeifLibrary.h"

#include "Utilities/Logger.h"

#include <dlfcn.h>
#include <string>

namespace tovrel {

namespace {

// dlsym knows nothing of types, so the name passed must be the function that the member was
// declared from.
template <typename Call> bool find(void* library, const char* name, Call& call) {
    *reinterpret_cast<void**>(&call) = dlsym(library, name);
    return call != nullptr;
}

const HeifLibrary* load() {
    // Kept loaded for the rest of the run, as a linked library would be.
    void* library = dlopen("libheif.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, which must not reach std::string.
        const char* error = dlerror();
        Logger::app().error("HEIF pictures cannot be read: " + std::string(error ? error : "no decoder"));
        return nullptr;
    }
    // Static, because callers keep the returned pointer after load() ends.
    static HeifLibrary heif{};
    const bool complete =
        find(library, "heif_context_alloc", heif.contextAlloc) && find(library, "heif_context_free", heif.contextFree) &&
        find(library, "heif_context_read_from_memory_without_copy", heif.readFromMemoryWithoutCopy) &&
        find(library, "heif_context_get_primary_image_handle", heif.primaryImageHandle) &&
        find(library, "heif_image_handle_release", heif.handleRelease) &&
        find(library, "heif_image_handle_get_width", heif.handleWidth) &&
        find(library, "heif_image_handle_get_height", heif.handleHeight) &&
        find(library, "heif_decode_image", heif.decodeImage) && find(library, "heif_image_release", heif.imageRelease) &&
        find(library, "heif_image_get_width", heif.imageWidth) && find(library, "heif_image_get_height", heif.imageHeight) &&
        find(library, "heif_image_get_plane_readonly", heif.planeReadonly) &&
        find(library, "heif_image_handle_get_raw_color_profile_size", heif.rawColorProfileSize) &&
        find(library, "heif_image_handle_get_raw_color_profile", heif.rawColorProfile);
    if (!complete) {
        Logger::app().error("HEIF pictures cannot be read: the decoder lacks a call");
        return nullptr;
    }
    return &heif;
}

} // namespace

const HeifLibrary* HeifLibrary::loaded() {
    // Initialised once even when threads race here. A failure is kept too: later calls get null
    // without another attempt or log line.
    static const HeifLibrary* const library = load();
    return library;
}

} // namespace tovrel
