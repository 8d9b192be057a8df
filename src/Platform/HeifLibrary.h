#pragma once

#include <libheif/heif.h>

namespace tovrel {

// The system's HEIF decoder, loaded the first time a HEIF picture is read: linked in, it and the
// codecs it brings would cost every run some 2 MB of resident memory. Only the calls the program
// makes.
struct HeifLibrary {
    decltype(&heif_context_alloc) contextAlloc;
    decltype(&heif_context_free) contextFree;
    decltype(&heif_context_read_from_memory_without_copy) readFromMemoryWithoutCopy;
    decltype(&heif_context_get_primary_image_handle) primaryImageHandle;
    decltype(&heif_image_handle_release) handleRelease;
    decltype(&heif_image_handle_get_width) handleWidth;
    decltype(&heif_image_handle_get_height) handleHeight;
    decltype(&heif_decode_image) decodeImage;
    decltype(&heif_image_release) imageRelease;
    decltype(&heif_image_get_width) imageWidth;
    decltype(&heif_image_get_height) imageHeight;
    decltype(&heif_image_get_plane_readonly) planeReadonly;
    decltype(&heif_image_handle_get_raw_color_profile_size) rawColorProfileSize;
    decltype(&heif_image_handle_get_raw_color_profile) rawColorProfile;

    // Loaded once for the process, from any thread; null when the library or a call is missing.
    static const HeifLibrary* loaded();
};

} // namespace tovrel
